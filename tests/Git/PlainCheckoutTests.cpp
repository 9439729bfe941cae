/*
 * Checks which paths git would check out byte for byte as their blobs are stored, by comparing the
 * repository's answer with git's own filtered output. Each test builds a clone with certain
 * attributes or settings, commits files with the same content and hands a table of paths to
 * ExpectPlainPaths. Attributes, settings and commits must be in place before that call, because it
 * opens the clone and reads blobs from the index.
 */
#include "Git/GitRepository.h"
#include "common/Await.h"
#include "common/TestRepository.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;

// The content is chosen so that each conversion in the tables alters it: it has LF line ends,
// lower-case letters for the upper-casing filters and an $Id$ for ident. Without one of these, a
// row expected to convert would come out unchanged.
const QByteArray Content = "first line\nsecond $Id$ line\n";

struct PathRow
{
    const char* Path;
    bool Plain; // checkout gives the blob's bytes, so the index side may be read as stored
};

// Checks what GetPlainCheckoutPathsAsync promises against git itself: the blob of a path
// it calls plain is exactly what `git cat-file --filters` gives for it, the table's plain
// paths are found plain, and every other row really converts (so that no row passes
// without testing anything).
void ExpectPlainPaths(const test::TestRepository& repository, const std::vector<PathRow>& rows)
{
    const std::shared_ptr<GitRepository> git = Await(GitRepository::OpenAsync(repository.Path(), {}));
    QStringList paths;
    for (const PathRow& row : rows)
        paths.append(QString::fromUtf8(row.Path));
    const QSet<QString> plain = Await(git->GetPlainCheckoutPathsAsync(paths, {}));
    for (const PathRow& row : rows) {
        const QString path = QString::fromUtf8(row.Path);
        SCOPED_TRACE(row.Path);
        // A colon before the path names the index entry, so the file must have been added; the
        // result is the id of its blob.
        const QString blob = repository.Git({"rev-parse", ":" + path});
        const QByteArray stored = Await(git->ReadAsync({path, FileKind::Regular, FileContentLocation::Stored, blob}, {}));
        // The filtered side is compared as raw bytes, since the differences lie in line ends and
        // encodings that a text result could hide.
        const QByteArray checkedOut = repository.TryGitIn(repository.Path(), {"cat-file", "--filters", "--path=" + path, blob}).Output;
        EXPECT_EQ(plain.contains(path), row.Plain);
        // This asks for the answer given, not the one in the table, so a path wrongly called plain
        // also shows whether its content would really be misread.
        if (plain.contains(path)) {
            EXPECT_EQ(stored, checkedOut) << "read as stored, the index side differs from its checkout";
        }
        if (!row.Plain) {
            EXPECT_NE(stored, checkedOut) << "the row does not convert";
        }
    }
    Await(git->DisposeAsync());
}

TEST(PlainCheckoutTest, OnlyPathsWhoseAttributesConvertNothingArePlain)
{
    test::TestRepository repository;
    // Only a smudge command is set, no clean command, so the blob keeps its lower-case letters and
    // only checkout changes them.
    repository.Git({"config", "filter.upper.smudge", "tr a-z A-Z"});
    repository.WriteFile(".gitattributes",
                         "*.crlf eol=crlf\n"
                         "*.lf eol=lf\n"
                         "*.text text\n"
                         "*.auto text=auto\n"
                         "*.autocrlf text=auto eol=crlf\n"
                         "*.bin binary\n"
                         "*.smudge filter=upper\n"
                         "*.ident ident\n"
                         "*.noident -ident\n"
                         "*.oldnocrlf -crlf\n"
                         "named-unspecified filter=unspecified\n");
    // The filter bears the very word that git's attribute listing prints for an attribute that is
    // not set. Its row fails if that word alone is taken to mean that there is no filter.
    repository.Git({"config", "filter.unspecified.smudge", "tr a-z A-Z"});
    const std::vector<PathRow> rows = {
        {"plain.txt", true},        {"folder/plain.c", true},  {"a.lf", true},           {"a.text", true},
        {"a.auto", true},           {"a.bin", true},           {"a.noident", true},      {"a.oldnocrlf", true},
        {"a.crlf", false},          {"a.autocrlf", false},     {"a.smudge", false},      {"a.ident", false},
        {"a.utf16", false},         {"named-unspecified", false},
    };
    for (const PathRow& row : rows)
        repository.WriteFile(QString::fromUtf8(row.Path), Content);
    // Stored before the encoding is declared, so that the index holds UTF-8 and checkout
    // re-encodes it.
    repository.Commit("files");
    // The added line stays uncommitted, so a.utf16 is found to convert only if the attributes are
    // read from the file on disk.
    QFile attributes(repository.FilePath(".gitattributes"));
    ASSERT_TRUE(attributes.open(QIODevice::Append));
    attributes.write("*.utf16 working-tree-encoding=UTF-16\n");
    attributes.close();
    ExpectPlainPaths(repository, rows);
}

// core.autocrlf and core.eol decide for files without attributes and for text files.
TEST(PlainCheckoutTest, LineEndingSettingsDecideForUnmarkedAndTextFiles)
{
    // UnmarkedPlain is expected for a file without attributes and TextPlain for one marked
    // text=auto. They differ only for core.eol=crlf, which acts on files marked as text and leaves
    // unmarked ones alone, while core.autocrlf=true converts both.
    const struct
    {
        std::vector<QStringList> Config;
        bool UnmarkedPlain;
        bool TextPlain;
    } cases[] = {
        {{}, true, true},
        {{{"core.autocrlf", "false"}}, true, true},
        {{{"core.autocrlf", "input"}}, true, true},
        {{{"core.autocrlf", "input"}, {"core.eol", "crlf"}}, true, true}, // input overrides core.eol
        {{{"core.autocrlf", "true"}}, false, false},
        {{{"core.autocrlf", "false"}, {"core.autocrlf", "true"}}, false, false}, // the last value counts
        {{{"core.eol", "crlf"}}, true, false},
        {{{"core.eol", "lf"}}, true, true},
    };
    for (const auto& row : cases) {
        // Each case gets a clone of its own, or settings added for one row would still count in
        // the next.
        test::TestRepository repository;
        QString trace;
        for (const QStringList& setting : row.Config) {
            // With --add a second value is appended instead of replacing the first. The row with
            // false and then true needs both values in the file.
            repository.Git({"config", "--add", setting[0], setting[1]});
            trace += setting.join('=') + ' ';
        }
        SCOPED_TRACE(trace.toStdString());
        repository.WriteFile(".gitattributes", "*.auto text=auto\n");
        repository.WriteFile("unmarked.txt", Content);
        repository.WriteFile("marked.auto", Content);
        // The content has LF line ends only, so the blobs hold LF under every setting and the
        // settings show their effect only at checkout.
        repository.Commit("files");
        ExpectPlainPaths(repository, {{"unmarked.txt", row.UnmarkedPlain}, {"marked.auto", row.TextPlain}});
    }
}

TEST(PlainCheckoutTest, ABareAutoCrlfKeyMeansTrue)
{
    test::TestRepository repository;
    repository.WriteFile("unmarked.txt", Content);
    repository.Commit("files");
    QFile config(repository.Path() + "/.git/config");
    ASSERT_TRUE(config.open(QIODevice::Append));
    // A key without an equals sign counts as true in git's format. "git config" always writes a
    // value, so the line is appended by hand; a second [core] section simply adds to the first.
    config.write("[core]\n\tautocrlf\n");
    config.close();
    ExpectPlainPaths(repository, {{"unmarked.txt", false}});
}

} // namespace
} // namespace velmor
