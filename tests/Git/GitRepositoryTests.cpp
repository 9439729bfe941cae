/*
 * Runs the repository class against real clones that a TestRepository fixture makes on disk, and
 * checks how a path leads to a working tree and git folder, how revisions turn into commit ids and
 * how file paths are confined to the tree. Clones are opened through the Open helper, in one test
 * through the factory, and Await drives asynchronous calls to their end. Failures are checked by
 * exception type and exact message, so rewording a message breaks these tests. Cases of one shape
 * sit in row tables, whose name goes into SCOPED_TRACE to tell which row failed.
 */
#include "Foundation/ArgumentException.h"
#include "Git/GitException.h"
#include "Git/GitRepository.h"
#include "Git/GitRepositoryFactory.h"
#include "Git/NotARepositoryException.h"

#include "OpenRepository.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "common/TestRepository.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::Open;
using test::TestRepository;

TEST(GitRepositoryTests, OpeningASubfolderGivesTheTopOfTheClone)
{
    TestRepository fixture;
    fixture.WriteFile(QStringLiteral("src/deep/file.txt"), "x\n");
    const auto repository = Open(fixture.FilePath(QStringLiteral("src/deep")));
    EXPECT_EQ(repository->WorkingTree(), fixture.Path());
    EXPECT_EQ(repository->GitDirectory(), fixture.Path() + QStringLiteral("/.git"));
    Await(repository->DisposeAsync());
}

TEST(GitRepositoryTests, FolderNamesAreKeptExactlyAsGitPrintsThem)
{
    TestRepository fixture;
    // Each lies beside the fixture's "repo", whose name differs only by a blank or colon.
    for (const QString& name : {QStringLiteral("repo "), QStringLiteral(" repo"), QStringLiteral(":repo")}) {
        SCOPED_TRACE(name.toStdString());
        const QString sibling = fixture.Path();
        const QString exact = fixture.CreateRepository(name);
        const auto repository = Open(exact);
        EXPECT_EQ(repository->WorkingTree(), exact);
        EXPECT_EQ(repository->GitDirectory(), exact + QStringLiteral("/.git"));
        // Trimming git's output would turn "repo " into "repo", which exists beside it as a clone
        // of its own, so the open would succeed on the wrong repository. This line names that
        // mistake directly.
        EXPECT_NE(repository->WorkingTree(), sibling);
        Await(repository->DisposeAsync());
    }
}

TEST(GitRepositoryTests, TheFactoryOpensALinkedWorktreeWithItsOwnGitFolder)
{
    TestRepository fixture;
    // The new branch of "worktree add -b" starts at HEAD, so the clone needs a commit first.
    fixture.Commit(QStringLiteral("first"));
    const QString linked = fixture.Root() + QStringLiteral("/linked");
    fixture.Git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("--quiet"), linked, QStringLiteral("-b"), QStringLiteral("side")});
    GitRepositoryFactory factory;
    const std::shared_ptr<IGitRepository> repository = Await(factory.OpenAsync(linked, {}));
    EXPECT_EQ(repository->WorkingTree(), linked);
    // In a linked worktree ".git" is a small file that points to a folder below the main clone's
    // own git folder. The git folder therefore cannot be derived by adding "/.git" to the working
    // tree; git has to be asked for it.
    EXPECT_EQ(repository->GitDirectory(), fixture.Path() + QStringLiteral("/.git/worktrees/linked"));
}

TEST(GitRepositoryTests, OpeningWhatIsNoWorkingTreeFailsWithASentence)
{
    TestRepository fixture;
    fixture.WriteFile(QStringLiteral("file.txt"), "x\n");
    const QString outside = fixture.CreateFolder(QStringLiteral("outside"));
    const QString bare = fixture.CreateRepository(QStringLiteral("bare.git"), {QStringLiteral("--bare")});
    struct Row
    {
        const char* name;
        QString path;
        QString message;
    };
    // A missing path and a path to a file share the message "does not exist", since neither is an
    // existing folder. The git folder and the bare repository do belong to a repository, yet they
    // get the same message as a folder outside any clone, because what counts is a working tree.
    const Row rows[] = {
        {"a missing folder does not exist", fixture.Root() + QStringLiteral("/missing"), fixture.Root() + QStringLiteral("/missing does not exist.")},
        {"a file is not a folder", fixture.FilePath(QStringLiteral("file.txt")), fixture.FilePath(QStringLiteral("file.txt")) + QStringLiteral(" does not exist.")},
        {"a folder outside any clone", outside, outside + QStringLiteral(" is not inside a git working tree.")},
        {"the git folder itself", fixture.Path() + QStringLiteral("/.git"), fixture.Path() + QStringLiteral("/.git is not inside a git working tree.")},
        {"a bare repository", bare, bare + QStringLiteral(" is not inside a git working tree.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            Open(row.path);
            // ADD_FAILURE records the failure and goes on, so the remaining rows still run; FAIL
            // would leave the test at the first bad row.
            ADD_FAILURE() << "expected NotARepositoryException";
        } catch (const NotARepositoryException& failure) {
            EXPECT_EQ(failure.Message(), row.message);
        }
    }
}

TEST(GitRepositoryTests, ResolveCommitPeelsTagsAndGivesNoneForWhatIsNoCommit)
{
    TestRepository fixture;
    const QString commit = fixture.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
    // An annotated tag is an object with its own id, so the plain id of v1 differs from the
    // commit's and has to be peeled to reach it.
    fixture.Git({QStringLiteral("tag"), QStringLiteral("-a"), QStringLiteral("v1"), QStringLiteral("-m"), QStringLiteral("release")});
    // The tree is a real object in this clone, so its row shows that the object's type is checked
    // and not merely that the id exists.
    const QString tree = fixture.Git({QStringLiteral("rev-parse"), QStringLiteral("HEAD^{tree}")});
    const auto repository = Open(fixture.Path());
    struct Row
    {
        const char* name;
        QString revision;
        std::optional<QString> expected;
    };
    // The results are compared as optionals: an unusable revision is an ordinary answer here and
    // must not throw. "-x" has to reach git in such a way that it is taken as a revision and not
    // as an option.
    const Row rows[] = {
        {"a branch", QStringLiteral("main"), commit},
        {"an annotated tag gives its commit", QStringLiteral("v1"), commit},
        {"a tree id gives none", tree, std::nullopt},
        {"a revision that looks like an option gives none", QStringLiteral("-x"), std::nullopt},
        {"an unknown name gives none", QStringLiteral("nothing"), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Await(repository->ResolveCommitAsync(row.revision, {})), row.expected);
    }
    EXPECT_EQ(Await(repository->RequireCommitAsync(QStringLiteral("v1"), {})), commit);
    try {
        // RequireCommitAsync throws where ResolveCommitAsync gives none. The blanks around the
        // name must come back inside the quotes, which shows that the message repeats the revision
        // untrimmed.
        Await(repository->RequireCommitAsync(QStringLiteral(" no such "), {}));
        FAIL() << "expected GitException";
    } catch (const GitException& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("' no such ' is not a commit."));
    }
}

TEST(GitRepositoryTests, ResolveWorktreePathKeepsPathsInsideTheWorkingTree)
{
    TestRepository fixture;
    const auto repository = Open(fixture.Path());
    const QString root = fixture.Path();
    struct Row
    {
        const char* name;
        QString path;
        std::optional<QString> expected; // none: outside
    };
    // This test creates none of the named files, so a path needs no existing file to be resolved.
    // The sibling row guards the comparison with the root: "../repo2/x.txt" leads to a path that
    // begins with the same letters as ".../repo" but lies outside it, so a prefix test must
    // include the separator. The root itself is refused too, whether given as "." or as an empty
    // path.
    const Row rows[] = {
        {"a plain relative path", QStringLiteral("src/a.txt"), root + QStringLiteral("/src/a.txt")},
        {"a name that begins with a colon, which Qt would read as a resource", QStringLiteral(":a.txt"), root + QStringLiteral("/:a.txt")},
        {"a step into a folder and back out", QStringLiteral("src/../b.txt"), root + QStringLiteral("/b.txt")},
        {"an absolute path inside", root + QStringLiteral("/c.txt"), root + QStringLiteral("/c.txt")},
        {"a step to the parent folder", QStringLiteral("../x.txt"), std::nullopt},
        {"a step out and back into a sibling of the same prefix", QStringLiteral("../repo2/x.txt"), std::nullopt},
        {"an absolute path outside", QStringLiteral("/etc/passwd"), std::nullopt},
        {"the working tree itself", QStringLiteral("."), std::nullopt},
        {"an empty path", QString(), std::nullopt},
        // Linux file systems tell case apart, so another case is another folder.
        {"the working tree in upper case", root.toUpper() + QStringLiteral("/a.txt"), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.expected) {
            EXPECT_EQ(repository->ResolveWorktreePath(row.path), *row.expected);
            continue;
        }
        try {
            repository->ResolveWorktreePath(row.path);
            ADD_FAILURE() << "expected ArgumentException";
        } catch (const ArgumentException& failure) {
            // The message quotes the path as the caller gave it, not the resolved one; for the
            // empty path it begins with two quotes in a row.
            EXPECT_EQ(failure.Message(), QLatin1Char('\'') + row.path + QStringLiteral("' is outside the working tree."));
            EXPECT_EQ(failure.ParamName(), QStringLiteral("path"));
        }
    }
}

TEST(GitRepositoryTests, WorktreeKindTellsSymbolicLinksApart)
{
    TestRepository fixture;
    fixture.WriteFile(QStringLiteral("file.txt"), "x\n");
    // The first argument is the text stored in the link and the second is the link's own path. A
    // relative target is looked up from the link's folder, so "file.txt" finds its neighbour.
    QFile::link(QStringLiteral("file.txt"), fixture.FilePath(QStringLiteral("link")));
    QFile::link(QStringLiteral("nowhere"), fixture.FilePath(QStringLiteral("dangling")));
    const auto repository = Open(fixture.Path());
    EXPECT_EQ(repository->GetWorktreeKind(QStringLiteral("file.txt")), FileKind::Regular);
    EXPECT_EQ(repository->GetWorktreeKind(QStringLiteral("link")), FileKind::Symlink);
    // The target does not exist, so a check that followed links would find nothing here. The kind
    // has to come from the link itself.
    EXPECT_EQ(repository->GetWorktreeKind(QStringLiteral("dangling")), FileKind::Symlink);
    // A missing file gives Regular and no error, so the result cannot be used to test whether a
    // file exists.
    EXPECT_EQ(repository->GetWorktreeKind(QStringLiteral("missing")), FileKind::Regular);
}

TEST(GitRepositoryTests, AbbreviateKeepsSevenCharacters)
{
    // A full id of 40 characters is cut to its first seven; "abc" is shorter and comes back whole,
    // and a null string stays empty.
    EXPECT_EQ(IGitRepository::Abbreviate(QStringLiteral("0123456789abcdef0123456789abcdef01234567")), QStringLiteral("0123456"));
    EXPECT_EQ(IGitRepository::Abbreviate(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(IGitRepository::Abbreviate(QString()), QString());
}

} // namespace
} // namespace velmor
