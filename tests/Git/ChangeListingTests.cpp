/*
 * Compares the changes GitRepository lists with what git prints for the same comparison.
 * GitNameStatus and NameStatus bring both sides to the same sorted text lines, so one equality
 * check covers status, similarity and paths together. Details that text cannot show, such as file
 * kinds, object ids and content locations, are then checked on single changes fetched by Find.
 * Further tests cover line counts and binary detection on the same fixture.
 */
#include "ChangeFixture.h"

#include "Core/ChangeSource.h"
#include "Git/GitException.h"
#include "Git/GitRepository.h"
#include "common/Await.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmor {
namespace {

using test::Await;
using test::ChangeFixture;

// git's own "--name-status -z" listing, one "STATUS<TAB>path[<TAB>path]" line per change.
QStringList GitNameStatus(const ChangeFixture& fixture, const QStringList& arguments)
{
    // With -z git separates fields by NUL and leaves names unquoted, so blanks and non-ASCII
    // letters need no unescaping.
    const QStringList pieces = QString::fromUtf8(fixture.GitBytes(arguments)).split(QLatin1Char('\0'), Qt::SkipEmptyParts);
    QStringList lines;
    for (qsizetype i = 0; i < pieces.size();) {
        const QString status = pieces[i];
        // A rename or copy is followed by two paths, any other status by one. "R095", old, new
        // thus makes one line and moves i on by 3, while "M", path moves it by 2.
        const int paths = status.startsWith('R') || status.startsWith('C') ? 2 : 1;
        lines.append((QStringList{status} + pieces.mid(i + 1, paths)).join('\t'));
        i += 1 + paths;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

QString StatusText(const FileChange& change)
{
    switch (change.Status) {
    case FileChangeStatus::Renamed: return QStringLiteral("R%1").arg(change.Similarity.value_or(0), 3, 10, QLatin1Char('0'));
    case FileChangeStatus::Copied: return QStringLiteral("C%1").arg(change.Similarity.value_or(0), 3, 10, QLatin1Char('0'));
    case FileChangeStatus::Untracked: return QStringLiteral("??");
    default: return Glyph(change.Status);
    }
}

// The same lines made from Velmor's listing.
QStringList NameStatus(const std::vector<FileChange>& changes)
{
    QStringList lines;
    for (const FileChange& change : changes) {
        QStringList fields{StatusText(change)};
        // The old path comes first, as in git's output, and only when the two sides differ in
        // name. An addition or deletion has one side and so gives one path.
        if (change.Old && change.New && change.Old->Path != change.New->Path)
            fields << change.Old->Path;
        fields << change.Path();
        lines.append(fields.join('\t'));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The reference points into the caller's vector, which must outlive it. A missing path throws, so
// the test fails there with the name instead of reading past the end.
const FileChange& Find(const std::vector<FileChange>& changes, const QString& path)
{
    const auto it = std::find_if(changes.begin(), changes.end(), [&](const FileChange& change) { return change.Path() == path; });
    if (it == changes.end())
        throw std::runtime_error("no change for " + path.toStdString());
    return *it;
}

class ChangeListing : public ::testing::Test
{
protected:
    std::vector<FileChange> List(ChangeSource source, QStringList filters = {})
    {
        return Await(m_repository->ListChangesAsync(std::move(source), std::move(filters), {}));
    }

    // Must stay declared before m_repository, whose initialiser opens this fixture's path; members
    // are initialised in declaration order.
    ChangeFixture m_fixture;
    std::shared_ptr<GitRepository> m_repository = Await(GitRepository::OpenAsync(m_fixture.Repository.Path(), {}));
};

TEST_F(ChangeListing, CommitListsWhatGitReportsWithKindsIdsAndSimilarity)
{
    const auto changes = List(ChangeSource::Commit(m_fixture.ChangeCommit));
    EXPECT_EQ(NameStatus(changes), GitNameStatus(m_fixture, {"diff", "--name-status", "-z", "-M", m_fixture.BaseCommit, m_fixture.ChangeCommit}));
    // NameStatus sorts its lines, so the order of the listing itself needs this separate check.
    EXPECT_TRUE(std::is_sorted(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.Path() < b.Path(); }));

    const FileChange& renamed = Find(changes, "renamed/to.txt");
    EXPECT_EQ(renamed.Status, FileChangeStatus::Renamed);
    EXPECT_EQ(renamed.Old->Path, "rename-from.txt");
    ASSERT_TRUE(renamed.Similarity);
    // One of twenty lines was edited, so the rename is found but is not an exact match.
    EXPECT_LT(*renamed.Similarity, 100);

    const FileChange& link = Find(changes, "was-file.txt");
    EXPECT_EQ(link.Status, FileChangeStatus::TypeChanged);
    EXPECT_EQ(link.Old->Kind, FileKind::Regular);
    EXPECT_EQ(link.New->Kind, FileKind::Symlink);

    const FileChange& sub = Find(changes, "sub");
    EXPECT_EQ(sub.Status, FileChangeStatus::Modified);
    // For a submodule the object id is the commit recorded for it, not the id of a blob.
    EXPECT_EQ(sub.Old, (FileVersion{"sub", FileKind::Submodule, FileContentLocation::Stored, m_fixture.SubmoduleFirst}));
    EXPECT_EQ(sub.New, (FileVersion{"sub", FileKind::Submodule, FileContentLocation::Stored, m_fixture.SubmoduleSecond}));

    EXPECT_FALSE(Find(changes, "add.txt").Old);
    EXPECT_FALSE(Find(changes, "delete.txt").New);
    const FileChange& modified = Find(changes, "modify.txt");
    EXPECT_TRUE(modified.Old->ObjectId && modified.New->ObjectId);
    EXPECT_FALSE(modified.Similarity);
}

TEST_F(ChangeListing, UnstagedListsWorktreeChangesAndUntrackedFilesButNotANestedRepository)
{
    const auto changes = List(ChangeSource::Unstaged());
    // git diff leaves out untracked files, so they are appended here. Since the whole lists are
    // compared, the absence of "nested" from the expected lines also proves that it is not listed.
    QStringList expected = GitNameStatus(m_fixture, {"diff", "--name-status", "-z", "-M"});
    for (const char* untracked : {"untracked.txt", "ünï untracked.txt", "glob*x.txt"})
        expected.append(QStringLiteral("??\t") + QString::fromUtf8(untracked));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NameStatus(changes), expected);

    const FileChange& modified = Find(changes, "modify.txt");
    // The old side is the index entry and has an id; the new side is the file on disk and carries
    // none.
    EXPECT_EQ(modified.Old->Location, FileContentLocation::IndexForWorktree);
    EXPECT_TRUE(modified.Old->ObjectId);
    EXPECT_EQ(modified.New, (FileVersion{"modify.txt", FileKind::Regular, FileContentLocation::Worktree, std::nullopt}));
    EXPECT_FALSE(Find(changes, ChangeFixture::Leading).New);
}

TEST_F(ChangeListing, StagedListsTheIndexAgainstHead)
{
    const auto changes = List(ChangeSource::Staged());
    EXPECT_EQ(NameStatus(changes), GitNameStatus(m_fixture, {"diff", "--cached", "--name-status", "-z", "-M"}));
    // The literal list pins the result, so the test does not rest on git's output alone.
    EXPECT_EQ(NameStatus(changes), (QStringList{"A\tstaged new.txt", "M\twith blank.txt"}));
}

TEST_F(ChangeListing, RangesAndPathFiltersListWhatGitReports)
{
    const QString base = m_fixture.BaseCommit;
    const QString change = m_fixture.ChangeCommit;
    EXPECT_EQ(NameStatus(List(ChangeSource::Range(base, change))), GitNameStatus(m_fixture, {"diff", "--name-status", "-z", "-M", base, change}));
    // The flag true stands for git's three-dot form, which starts from the merge base. HEAD is
    // still the change commit here, as the fixture commits nothing after it.
    EXPECT_EQ(NameStatus(List(ChangeSource::Range(base, "HEAD", true))),
              GitNameStatus(m_fixture, {"diff", "--name-status", "-z", "-M", base + "..." + change}));
    // The filter leaves out the old path of the rename, so "renamed/to.txt" appears as an addition
    // instead of a rename.
    EXPECT_EQ(NameStatus(List(ChangeSource::Range(base, change), {"renamed", ChangeFixture::Glob})),
              (QStringList{"A\trenamed/to.txt", "M\t" + ChangeFixture::Glob}));
}

TEST_F(ChangeListing, RevisionThatIsNotACommitFailsBeforeAnyDiff)
{
    try {
        List(ChangeSource::Range(m_fixture.BaseCommit, "no-such-branch"));
        FAIL() << "no failure";
    } catch (const GitException& error) {
        EXPECT_EQ(error.Message(), "'no-such-branch' is not a commit.");
    }
}

// A root commit has no parent to compare with, so all its files must come out as added.
TEST(ChangeListingOfARootCommit, ListsEveryFileAsAdded)
{
    test::TestRepository repo;
    repo.WriteFile("a.txt", "a\n");
    repo.WriteFile("dir/b.txt", "b\n");
    const QString root = repo.Commit("root");
    auto repository = Await(GitRepository::OpenAsync(repo.Path(), {}));
    const auto changes = Await(repository->ListChangesAsync(ChangeSource::Commit(root), {}, {}));
    EXPECT_EQ(NameStatus(changes), (QStringList{"A\ta.txt", "A\tdir/b.txt"}));
}

TEST_F(ChangeListing, LineStatsCountTextFilesKeyRenamesByTheNewPathAndLeaveBinaryFilesEmpty)
{
    const auto stats = Await(m_repository->GetLineStatsAsync(ChangeSource::Commit(m_fixture.ChangeCommit), {}, {}));
    // From "one, two, three" to "one, 2, three, four" two lines are added ("2", "four") and one is
    // removed ("two").
    EXPECT_EQ(stats.at("modify.txt"), (LineStats{2, 1}));
    EXPECT_EQ(stats.at("renamed/to.txt"), (LineStats{1, 1}));
    // A binary file keeps its entry, but with no counts in it.
    EXPECT_EQ(stats.at("image.dat"), (LineStats{}));
    EXPECT_FALSE(stats.contains("rename-from.txt"));
    EXPECT_FALSE(stats.contains("untracked.txt"));
}

TEST_F(ChangeListing, BinaryPathsAreThoseWhoseDiffAttributeIsUnset)
{
    // The "binary" attribute in the fixture's .gitattributes unsets diff for *.dat. The CR LF file
    // has attributes too, but they leave diff alone, so it must not be returned.
    const auto binary = Await(m_repository->GetBinaryPathsAsync({"image.dat", "modify.txt", ChangeFixture::Crlf, ChangeFixture::Glob}, {}));
    EXPECT_EQ(binary, (QSet<QString>{"image.dat"}));
    EXPECT_TRUE(Await(m_repository->GetBinaryPathsAsync({}, {})).isEmpty());
}

} // namespace
} // namespace velmor
