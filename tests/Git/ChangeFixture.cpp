/*
 * Builds, with real git commands, a repository whose history, index and disk each differ from one
 * another in known ways, and reads raw bytes back for comparison. The constructor works in order:
 * files and a submodule go into the base commit, their edits into the change commit, and the last
 * edits stay staged or only on disk. The hashes taken on the way are kept in the fixture's
 * members, so a step moved across a commit changes what every later comparison sees.
 */
#include "ChangeFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velmor::test {

QByteArray NumberedLines(const QString& prefix, int editedLine)
{
    QByteArray text;
    for (int i = 0; i < 20; ++i)
        text += (prefix + QStringLiteral(" line %1%2\n").arg(i).arg(i == editedLine ? QStringLiteral(" edited") : QString())).toUtf8();
    return text;
}

namespace {

// Stages everything in the folder before committing and returns the new HEAD's hash, which the
// tests later expect as the submodule's object id.
QString CommitIn(const TestRepository& repository, const QString& folder, const QString& message)
{
    repository.GitIn(folder, {QStringLiteral("add"), QStringLiteral("-A")});
    repository.GitIn(folder, {QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"), message});
    return repository.GitIn(folder, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
}

} // namespace

ChangeFixture::ChangeFixture()
{
    TestRepository& repo = Repository;
    repo.WriteFile(".gitattributes", "*.dat binary\n*.crlf text eol=crlf\n");
    repo.WriteFile("modify.txt", "one\ntwo\nthree\n");
    repo.WriteFile("delete.txt", "to be deleted\n");
    repo.WriteFile("rename-from.txt", NumberedLines("renamed"));
    repo.WriteFile("copy-from.txt", NumberedLines("copied"));
    repo.WriteFile("was-file.txt", "a regular file first\n");
    repo.WriteFile("target.txt", "the link target\n");
    repo.WriteFile(Blank, "blank\n");
    repo.WriteFile(Leading, "leading\n");
    repo.WriteFile(Glob, "glob\n");
    repo.WriteFile(NonAscii, "unicode\n");
    // The length is given because the data holds NUL bytes, at which a plain C string would end.
    repo.WriteFile("image.dat", QByteArray("\x89PNG\0\0\x01", 7));
    repo.WriteFile(Crlf, "a\nb\n");

    const QString sub = repo.FilePath("sub");
    QDir().mkpath(sub);
    repo.GitIn(sub, {QStringLiteral("init"), QStringLiteral("--quiet")});
    repo.WriteFile("sub/inner.txt", "first\n");
    // The inner repository needs a commit of its own before the outer one is committed, since git
    // records a submodule as a commit hash.
    SubmoduleFirst = CommitIn(repo, sub, "sub first");
    BaseCommit = repo.Commit("base");

    repo.WriteFile("modify.txt", "one\n2\nthree\nfour\n");
    repo.WriteFile("add.txt", "added\n");
    QFile::remove(repo.FilePath("delete.txt"));
    QFile::remove(repo.FilePath("rename-from.txt"));
    repo.WriteFile("renamed/to.txt", NumberedLines("renamed", 3));
    // The source stays in place, so with -M alone git lists this copy as an addition.
    repo.WriteFile("copy-to.txt", NumberedLines("copied"));
    QFile::remove(repo.FilePath("was-file.txt"));
    QFile::link("target.txt", repo.FilePath("was-file.txt"));
    repo.WriteFile("sub/inner.txt", "second\n");
    SubmoduleSecond = CommitIn(repo, sub, "sub second");
    repo.WriteFile("image.dat", QByteArray("\x89PNG\0\0\x02", 7));
    repo.WriteFile(Crlf, "a\nb\nc\n");
    repo.WriteFile(Blank, "blank changed\n");
    repo.WriteFile(Leading, "leading changed\n");
    repo.WriteFile(Glob, "glob changed\n");
    repo.WriteFile(NonAscii, "unicode changed\n");
    ChangeCommit = repo.Commit("change");

    // Check the CR LF file out again so that the disk holds what the attribute asks for.
    QFile::remove(repo.FilePath(Crlf));
    repo.Git({QStringLiteral("checkout"), QStringLiteral("--"), Crlf});

    repo.WriteFile("modify.txt", "one\n2\nthree\nfour\nfive\n");
    repo.WriteFile(Glob, "glob edited on disk\n");
    QFile::remove(repo.FilePath(Leading));
    // Git normalises the line ends by the attribute, so only the added "d" counts as a change.
    repo.WriteFile(Crlf, "a\r\nb\r\nc\r\nd\r\n");
    repo.WriteFile(Blank, "blank staged\n");
    repo.WriteFile("staged new.txt", "new and staged\n");
    repo.Git({QStringLiteral("add"), QStringLiteral("--"), Blank, QStringLiteral("staged new.txt")});
    repo.WriteFile("untracked.txt", "untracked\n");
    repo.WriteFile(QStringLiteral("ünï untracked.txt"), "untracked too\n");
    repo.WriteFile(GlobMatch, "matched by the glob pattern\n");
    const QString nested = repo.FilePath("nested");
    QDir().mkpath(nested);
    repo.GitIn(nested, {QStringLiteral("init"), QStringLiteral("--quiet")});
    repo.WriteFile("nested/file.txt", "inside a nested repository\n");
}

QByteArray ChangeFixture::ReadDisk(const QString& path) const
{
    QFile file(Repository.FilePath(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes the output of TryGitIn as bytes, so NUL separators survive for the caller to split on. A
// failed run is recorded as a test failure, yet its output is still returned.
QByteArray ChangeFixture::GitBytes(const QStringList& arguments) const
{
    const GitRun run = Repository.TryGitIn(Repository.Path(), arguments);
    EXPECT_EQ(run.ExitCode, 0) << arguments.join(' ').toStdString() << ": " << run.Error.toStdString();
    return run.Output;
}

} // namespace velmor::test
