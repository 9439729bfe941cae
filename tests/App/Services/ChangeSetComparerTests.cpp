/*
 * Checks that comparing a whole change list gives the same results, in the same order, as
 * comparing its files one by one. The fixture commits a base tree in a real repository, edits the
 * working tree and lists the unstaged changes; the tests turn that list into items and wait for
 * the asynchronous run to finish. One test then repeats each comparison on its own and matches the
 * two field by field. The other looks at how a run ends, either through unreadable objects or
 * through a stop request.
 */
#include "App/Services/ChangeSetComparer.h"
#include "Core/ChangeSource.h"
#include "Core/TextEncoder.h"
#include "Foundation/OperationCanceledException.h"
#include "Git/GitException.h"
#include "Review/StagingBench.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace velmor {
namespace {

using test::Await;

// The bytes a comparison's side was decoded from (binary sides have none).
QByteArray Bytes(const TextDocumentPtr& document)
{
    // Encoding the lines with the document itself as second argument restores its bytes, so two
    // sides can be compared by content. Binary sides all give an empty array, which means that for
    // them the comparison rests on Kind and Diff.
    return document->IsBinary() ? QByteArray() : TextEncoder::Encode(document->Lines(), document);
}

// A working tree with more changed files than the window holds, some of whose index sides
// check out converted (CR LF by attribute, an ident expansion), beside plain ones, an
// added, a deleted and a binary file.
class ChangeSetComparerTest : public ::testing::Test
{
protected:
    // The steps must keep this order: attributes first, then the base commit, then the edits, and
    // the listing last, so that every later write shows up as an unstaged change.
    ChangeSetComparerTest()
    {
        test::TestRepository& repository = m_bench.Repository();
        repository.WriteFile(".gitattributes", "*.crlf eol=crlf\n*.id ident\n*.dat binary\n");
        for (int file = 0; file < 40; ++file)
            repository.WriteFile(QStringLiteral("f%1.txt").arg(file, 2, 10, QLatin1Char('0')), Lines(file, -1));
        repository.WriteFile("lines.crlf", Lines(100, -1));
        repository.WriteFile("keyword.id", "$Id$\n" + Lines(101, -1));
        repository.WriteFile("data.dat", "one\n");
        repository.WriteFile("gone.txt", "gone\n");
        repository.Commit("base");
        for (int file = 0; file < 40; ++file)
            repository.WriteFile(QStringLiteral("f%1.txt").arg(file, 2, 10, QLatin1Char('0')), Lines(file, file % 7));
        repository.WriteFile("lines.crlf", QByteArray(Lines(100, 2)).replace("\n", "\r\n"));
        repository.WriteFile("keyword.id", "$Id$\n" + Lines(101, 3));
        repository.WriteFile("data.dat", "two\n");
        QFile::remove(repository.FilePath("gone.txt"));
        repository.WriteFile("new.txt", "new\n");
        m_changes = Await(m_bench.Git()->ListChangesAsync(ChangeSource::Unstaged(), {}, {}));
    }

    static QByteArray Lines(int file, int edited)
    {
        QByteArray text;
        for (int line = 0; line < 12; ++line)
            text += (line == edited ? "edited " : "line ") + QByteArray::number(file * 100 + line) + "\n";
        return text;
    }

    std::vector<ChangeToCompare> ToCompare() const
    {
        std::vector<ChangeToCompare> items;
        // The flag mirrors the "*.dat binary" attribute. It has to agree with the flag given to
        // FileComparer in the one-by-one test, or the two results would differ in kind.
        for (const FileChange& change : m_changes)
            items.push_back({change, change.Path() == "data.dat"});
        return items;
    }

    // GoogleTest builds a new fixture object for each test, so every test has its own repository
    // and may change its items freely.
    test::StagingBench m_bench;
    std::vector<FileChange> m_changes;
};

TEST_F(ChangeSetComparerTest, GivesWhatComparingOneFileAfterAnotherGives)
{
    // With no more changes than the window holds, the run would never have to move past its first
    // window and the test would prove little.
    ASSERT_GT(m_changes.size(), ChangeSetComparer::Window);
    const std::vector<FileComparison> compared =
        Await(ChangeSetComparer::CompareAsync(m_bench.Git(), ToCompare(), DiffOptions::Default(), ComparisonLimits::Unlimited(), {}));
    ASSERT_EQ(compared.size(), m_changes.size());
    for (std::size_t i = 0; i < m_changes.size(); ++i) {
        const FileChange& change = m_changes[i];
        SCOPED_TRACE(change.Path().toStdString());
        const FileComparison alone = Await(FileComparer::CompareAsync(m_bench.Git(), change, DiffOptions::Default(),
                                                                      ComparisonLimits::Unlimited(), change.Path() == "data.dat", {}));
        EXPECT_EQ(compared[i].Change, change);
        EXPECT_EQ(compared[i].Kind, alone.Kind);
        EXPECT_EQ(Bytes(compared[i].Left), Bytes(alone.Left));
        EXPECT_EQ(Bytes(compared[i].Right), Bytes(alone.Right));
        EXPECT_EQ(compared[i].Left->Encoding(), alone.Left->Encoding());
        // This has to be an ASSERT: it establishes that both diffs are null or both are set before
        // the next lines dereference them.
        ASSERT_EQ(compared[i].Diff == nullptr, alone.Diff == nullptr);
        if (alone.Diff) {
            EXPECT_EQ(compared[i].Diff->Hunks(), alone.Diff->Hunks());
        }
    }
    // The converted index sides are git's checkout, not the stored blob.
    const auto find = [&compared](const char* path) {
        return std::find_if(compared.begin(), compared.end(), [path](const FileComparison& c) { return c.Change.Path() == path; });
    };
    const auto crlf = find("lines.crlf");
    ASSERT_NE(crlf, compared.end());
    EXPECT_TRUE(Bytes(crlf->Left).startsWith("line 10000\r\n"));
    EXPECT_EQ(crlf->Diff->Hunks().size(), 1U);
    const auto keyword = find("keyword.id");
    ASSERT_NE(keyword, compared.end());
    EXPECT_TRUE(Bytes(keyword->Left).startsWith("$Id: "));
}

TEST_F(ChangeSetComparerTest, TheFirstFailureInTheListEndsTheRun)
{
    std::vector<ChangeToCompare> items = ToCompare();
    const QString missing = QStringLiteral("0123456789012345678901234567890123456789");
    // Two items are broken so that the order matters: the error must name item 5 even if the read
    // for item 9 fails sooner. Both positions need a change with an old side, since Old is
    // dereferenced directly.
    for (std::size_t i : {std::size_t{5}, std::size_t{9}}) {
        items[i].Change.Old->Location = FileContentLocation::Stored;
        items[i].Change.Old->ObjectId = missing;
    }
    try {
        Await(ChangeSetComparer::CompareAsync(m_bench.Git(), items, DiffOptions::Default(), ComparisonLimits::Unlimited(), {}));
        FAIL() << "no failure";
    } catch (const GitException& error) {
        EXPECT_EQ(error.Message(), "Object " + missing + " (" + items[5].Change.Path() + ") does not exist.");
    }

    std::stop_source stop;
    // Stopping before the call makes the outcome independent of timing.
    stop.request_stop();
    EXPECT_THROW(Await(ChangeSetComparer::CompareAsync(m_bench.Git(), ToCompare(), DiffOptions::Default(),
                                                       ComparisonLimits::Unlimited(), stop.get_token())),
                 OperationCanceledException);
}

} // namespace
} // namespace velmor
