/*
 * Runs GitRepository's staging, discarding, committing and direct index and worktree writes on
 * real temporary repositories, then asks git and the disk what came of them. The stage and discard
 * tests on ChangeFixture take a Status snapshot before and after, check the named paths
 * individually and compare the rest as a whole. Tests that need many files, particular line-ending
 * settings or a history without commits build their own TestRepository. Await runs each
 * asynchronous call to its end, so the next line sees its effect.
 */
#include "ChangeFixture.h"
#include "FakeGit.h"

#include "Core/ChangeSource.h"
#include "Foundation/ArgumentException.h"
#include "Git/GitRepository.h"
#include "common/Await.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>

namespace velmor {
namespace {

using test::Await;
using test::ChangeFixture;

// git's short status per path ("XY"), untracked files included.
std::map<QString, QString> Status(const ChangeFixture& fixture)
{
    std::map<QString, QString> status;
    // With -z git separates entries by NUL and leaves paths unquoted, so spaces and non-ASCII
    // names arrive as they are. A rename would add a second path as a separate field and break the
    // one-entry-per-path split, hence --no-renames.
    const QStringList entries = QString::fromUtf8(fixture.GitBytes({"status", "--porcelain=v1", "-z", "--untracked-files=all", "--no-renames"}))
                                    .split(QLatin1Char('\0'), Qt::SkipEmptyParts);
    for (const QString& entry : entries)
        status[entry.mid(3)] = entry.left(2);
    return status;
}

// `after` with the entries of `paths` removed equals `before` with them removed.
void ExpectOthersUntouched(std::map<QString, QString> before, std::map<QString, QString> after, const QStringList& paths)
{
    // The maps are passed by value, so the caller's snapshots stay whole. A path without an entry,
    // such as one that is now unchanged, is simply skipped.
    for (const QString& path : paths) {
        before.erase(path);
        after.erase(path);
    }
    EXPECT_EQ(before, after);
}

class Staging : public ::testing::Test
{
protected:
    ChangeFixture m_fixture;
    // Must stay below m_fixture: members are initialised in order of declaration, and this one
    // opens the fixture's repository.
    std::shared_ptr<GitRepository> m_repository = Await(GitRepository::OpenAsync(m_fixture.Repository.Path(), {}));
};

// The paths mix modified, deleted and untracked files, so staging yields "M ", "D " and "A ", each
// with a blank second letter because disk and index now agree. Unstaging has to bring back the
// full earlier map, in which added files are untracked again.
TEST_F(Staging, StageAndUnstageRoundTripWithoutTouchingOtherPaths)
{
    const QStringList paths{"modify.txt", ChangeFixture::Glob, ChangeFixture::Leading, "untracked.txt", "ünï untracked.txt"};
    const auto before = Status(m_fixture);

    Await(m_repository->StageAsync(paths, {}));
    const auto staged = Status(m_fixture);
    EXPECT_EQ(staged.at("modify.txt"), "M ");
    EXPECT_EQ(staged.at(ChangeFixture::Glob), "M ");
    EXPECT_EQ(staged.at(ChangeFixture::Leading), "D ");
    EXPECT_EQ(staged.at("untracked.txt"), "A ");
    EXPECT_EQ(staged.at(ChangeFixture::GlobMatch), "??"); // the glob-named path is matched literally
    ExpectOthersUntouched(before, staged, paths);

    Await(m_repository->UnstageAsync(paths, {}));
    EXPECT_EQ(Status(m_fixture), before);
}

TEST_F(Staging, DiscardRestoresTrackedFilesFromTheIndexAndDeletesUntrackedOnes)
{
    // Read before the edit below, while the disk still holds the staged content; these are the
    // bytes the discard must bring back.
    const QByteArray stagedBlank = m_fixture.ReadDisk(ChangeFixture::Blank);
    m_fixture.Repository.WriteFile(ChangeFixture::Blank, "blank staged, then edited\n");
    const QStringList paths{"modify.txt", ChangeFixture::Glob, ChangeFixture::Leading, "untracked.txt", ChangeFixture::Blank};
    const auto before = Status(m_fixture);

    Await(m_repository->DiscardAsync(paths, {}));
    const auto after = Status(m_fixture);
    // git lists no entry for a tracked file that matches both index and HEAD, so a missing key
    // means fully restored.
    EXPECT_FALSE(after.contains("modify.txt"));
    EXPECT_FALSE(after.contains(ChangeFixture::Glob));
    EXPECT_FALSE(after.contains(ChangeFixture::Leading));
    EXPECT_FALSE(after.contains("untracked.txt"));
    EXPECT_FALSE(QFileInfo::exists(m_fixture.Repository.FilePath("untracked.txt")));
    EXPECT_EQ(after.at(ChangeFixture::Blank), "M "); // the staged change stays staged
    EXPECT_EQ(m_fixture.ReadDisk(ChangeFixture::Blank), stagedBlank);
    // The disk version ended in a further line, "five", which the index didn't have.
    EXPECT_EQ(m_fixture.ReadDisk("modify.txt"), "one\n2\nthree\nfour\n");
    ExpectOthersUntouched(before, after, paths);
}

// The 250 paths need three lookups, of 100, 100 and 50. Checking the first and last file covers
// both the first batch and the incomplete one at the end.
TEST(StagingManyPaths, DiscardLooksUpUntrackedFilesAHundredAtATime)
{
    test::TestRepository repo;
    repo.CommitFile("tracked.txt", "tracked\n", "base");
    QStringList paths;
    for (int i = 0; i < 250; ++i) {
        paths.append(QStringLiteral("many/file %1.txt").arg(i));
        repo.WriteFile(paths.back(), "x\n");
    }
    auto repository = Await(GitRepository::OpenAsync(repo.Path(), {}));
    // Put in place once the repository is set up and open. It passes each call on to the real git,
    // so files are really deleted while the runs are counted; the quoted "$@" keeps a path with a
    // space, such as "many/file 0.txt", in one argument.
    test::FakeGit git(repo.CreateFolder("fake-git"), "git version 2.39.5\n", "exec \"" + test::FakeGit::RealGit().toUtf8() + "\" \"$@\"");
    Await(repository->DiscardAsync(paths, {}));
    EXPECT_EQ(git.CountRuns("ls-files"), 3);
    EXPECT_FALSE(QFileInfo::exists(repo.FilePath("many/file 0.txt")));
    EXPECT_FALSE(QFileInfo::exists(repo.FilePath("many/file 249.txt")));
}

// Writing an entry must keep the executable mode it already has, while a path new to the index
// gets the ordinary 100644. The file on disk is left alone in the first case and need not exist in
// the second.
TEST_F(Staging, WriteIndexKeepsTheEntryModeAndStoresTheBytes)
{
    m_fixture.Repository.Git({"update-index", "--chmod=+x", "modify.txt"});
    Await(m_repository->WriteIndexAsync("modify.txt", "partly staged\n", false, {}));
    EXPECT_TRUE(m_fixture.Repository.Git({"ls-files", "--stage", "--", "modify.txt"}).startsWith("100755 "));
    // A leading colon names the index entry rather than a committed or on-disk version.
    EXPECT_EQ(m_fixture.GitBytes({"cat-file", "blob", ":modify.txt"}), "partly staged\n");
    EXPECT_EQ(m_fixture.ReadDisk("modify.txt"), "one\n2\nthree\nfour\nfive\n");

    Await(m_repository->WriteIndexAsync("brand new.txt", "new\n", false, {}));
    EXPECT_TRUE(m_fixture.Repository.Git({"ls-files", "--stage", "--", "brand new.txt"}).startsWith("100644 "));
}

// The same CR LF bytes are written twice: with filters they are stored with LF endings, without
// them exactly as passed, replacing the converted entry.
TEST_F(Staging, WriteIndexAppliesTheCleanFiltersOnlyWhenAsked)
{
    Await(m_repository->WriteIndexAsync(ChangeFixture::Crlf, "x\r\ny\r\n", true, {}));
    EXPECT_EQ(m_fixture.GitBytes({"cat-file", "blob", ":" + ChangeFixture::Crlf}), "x\ny\n");
    Await(m_repository->WriteIndexAsync(ChangeFixture::Crlf, "x\r\ny\r\n", false, {}));
    EXPECT_EQ(m_fixture.GitBytes({"cat-file", "blob", ":" + ChangeFixture::Crlf}), "x\r\ny\r\n");
}

// Writing a file's bytes with filters stores what `git add` of those bytes stores, also
// where git leaves CR LF endings that are already in the index alone.
TEST(StagingLineEndings, WriteIndexWithFiltersStoresWhatGitAddStores)
{
    struct Case
    {
        const char* Name;
        QByteArray Attributes;
        QString AutoCrlf;
        QByteArray Committed;
        QByteArray Written;
    };
    // The table holds no expected result, since that comes from git itself. Under autocrlf or
    // text=auto the outcome depends on the index entry: with "input", "a\r\nB\r\nc\r\n" is kept as
    // it is over an entry that has CR LF, but is stored with LF over "a\nb\n". An explicit eol
    // attribute converts in both situations.
    const std::vector<Case> cases = {
        {"core.autocrlf input keeps the CR LF of an index entry that has them", "", "input", "a\r\nb\r\n", "a\r\nB\r\nc\r\n"},
        {"core.autocrlf true keeps them too", "", "true", "a\r\nb\r\n", "a\r\nB\r\nc\r\n"},
        {"text=auto keeps them", "* text=auto\n", "false", "a\r\nb\r\n", "a\r\nB\r\nc\r\n"},
        {"core.autocrlf keeps them and the other conversions still run", "* ident\n", "true", "$Id$\r\nb\r\n",
         "$Id: 0123456789 $\r\nB\r\n"},
        {"core.autocrlf input converts an entry without CR", "", "input", "a\nb\n", "a\r\nB\r\nc\r\n"},
        {"text=auto converts an entry without CR", "* text=auto\n", "false", "a\nb\n", "a\r\nB\r\n"},
        {"an explicit eol converts whatever the entry holds", "* text eol=crlf\n", "false", "a\r\nb\r\n", "a\r\nB\r\n"},
        {"without any conversion the bytes stay", "", "false", "a\r\nb\r\n", "a\r\nB\n"},
    };
    for (const Case& c : cases) {
        test::TestRepository repo;
        // Committed as it is; the conversion is asked for afterwards.
        repo.Git({"config", "core.autocrlf", "false"});
        repo.CommitFile("file.txt", c.Committed, "base");
        repo.Git({"config", "core.autocrlf", c.AutoCrlf});
        // Attributes kept here apply to the repository without adding a .gitattributes file to the
        // tree.
        repo.WriteFile(".git/info/attributes", c.Attributes);
        repo.WriteFile("file.txt", c.Written);
        repo.Git({"add", "--", "file.txt"});
        // The id of the blob that git add stored. Equal ids mean equal bytes, so comparing ids is
        // enough.
        const QString added = repo.Git({"rev-parse", ":file.txt"});
        // Puts the committed entry back into the index. Without this, WriteIndexAsync would meet
        // the entry git add had just written, and the line-ending rule would be judged against the
        // wrong content.
        repo.Git({"reset", "--quiet"});

        auto repository = Await(GitRepository::OpenAsync(repo.Path(), {}));
        Await(repository->WriteIndexAsync("file.txt", c.Written, true, {}));
        EXPECT_EQ(repo.Git({"rev-parse", ":file.txt"}), added) << c.Name;
    }
}

// Passing content writes the file and makes missing folders; passing std::nullopt deletes it, and
// deleting a file that is already gone is no error.
TEST_F(Staging, WriteWorktreeCreatesFoldersDeletesAndStaysInsideTheTree)
{
    Await(m_repository->WriteWorktreeAsync("new/folder/file.txt", QByteArray("made\n"), std::nullopt, {}));
    EXPECT_EQ(m_fixture.ReadDisk("new/folder/file.txt"), "made\n");
    Await(m_repository->WriteWorktreeAsync("new/folder/file.txt", std::nullopt, std::nullopt, {}));
    EXPECT_FALSE(QFileInfo::exists(m_fixture.Repository.FilePath("new/folder/file.txt")));
    Await(m_repository->WriteWorktreeAsync("new/folder/file.txt", std::nullopt, std::nullopt, {})); // already gone

    // `new/..` leads back to the top of the tree and the second `..` one level above it. Such a
    // path must be refused before anything is written, which the next line checks on disk.
    EXPECT_THROW(Await(m_repository->WriteWorktreeAsync("new/../../escaped.txt", QByteArray("x"), std::nullopt, {})), ArgumentException);
    EXPECT_FALSE(QFileInfo::exists(m_fixture.Repository.Root() + "/escaped.txt"));
}

// Both writing and deleting must act on the link itself. Either one going through the link would
// show up in target.txt, whose bytes are compared after each step.
TEST_F(Staging, WriteWorktreeReplacesASymbolicLinkInsteadOfWritingThroughIt)
{
    const QByteArray target = m_fixture.ReadDisk("target.txt");
    Await(m_repository->WriteWorktreeAsync("was-file.txt", QByteArray("now a file\n"), std::nullopt, {}));
    EXPECT_FALSE(QFileInfo(m_fixture.Repository.FilePath("was-file.txt")).isSymLink());
    EXPECT_EQ(m_fixture.ReadDisk("was-file.txt"), "now a file\n");
    EXPECT_EQ(m_fixture.ReadDisk("target.txt"), target);

    // The index still holds the link, so discarding turns the plain file back into one and the
    // deletion can be tried on a link too.
    Await(m_repository->DiscardAsync({"was-file.txt"}, {}));
    EXPECT_TRUE(QFileInfo(m_fixture.Repository.FilePath("was-file.txt")).isSymLink());
    Await(m_repository->WriteWorktreeAsync("was-file.txt", std::nullopt, std::nullopt, {}));
    EXPECT_FALSE(QFileInfo(m_fixture.Repository.FilePath("was-file.txt")).isSymLink());
    EXPECT_EQ(m_fixture.ReadDisk("target.txt"), target);
}

// Before the first commit there is no HEAD to compare with or reset to, so listing and unstaging
// have to manage without one. Unstaging must leave the file on disk, where it counts as untracked
// again.
TEST(StagingWithoutCommits, StageListUnstageAndCommitWork)
{
    test::TestRepository repo;
    repo.WriteFile("first.txt", "first\n");
    auto repository = Await(GitRepository::OpenAsync(repo.Path(), {}));
    Await(repository->StageAsync({"first.txt"}, {}));
    const auto staged = Await(repository->ListChangesAsync(ChangeSource::Staged(), {}, {}));
    ASSERT_EQ(staged.size(), 1u);
    EXPECT_EQ(staged[0].Status, FileChangeStatus::Added);

    Await(repository->UnstageAsync({"first.txt"}, {}));
    EXPECT_TRUE(Await(repository->ListChangesAsync(ChangeSource::Staged(), {}, {})).empty());
    EXPECT_TRUE(QFileInfo::exists(repo.FilePath("first.txt")));
    const auto unstaged = Await(repository->ListChangesAsync(ChangeSource::Unstaged(), {}, {}));
    ASSERT_EQ(unstaged.size(), 1u);
    EXPECT_EQ(unstaged[0].Status, FileChangeStatus::Untracked);

    // Staged once more because the unstage above emptied the index and the commit needs content.
    Await(repository->StageAsync({"first.txt"}, {}));
    const QString head = Await(repository->CommitAsync("first commit", CommitOptions{}, {}));
    EXPECT_EQ(head, repo.Git({"rev-parse", "HEAD"}));
}

} // namespace
} // namespace velmor
