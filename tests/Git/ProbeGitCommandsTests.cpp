/*
 * Runs the probe's reading commands on a clone with one commit and compares their exit code and
 * complete output with the expected text. The rows change nothing and can run in any order. After
 * the table come a batch read fed through standard input and a revision that cannot be resolved,
 * which must end with exit code 1 and a sentence on standard error.
 */
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::RunProbe;
using test::TestRepository;

TEST(ProbeGitCommands, ReadAClone)
{
    TestRepository fixture;
    const QString first = fixture.CommitFile(QStringLiteral("a.txt"), "alpha\n", QStringLiteral("first"));
    // The hash is computed from the same literal that was committed, and the output is expected in
    // lower-case hex, as toHex gives it.
    const QString sha256 = QString::fromLatin1(QCryptographicHash::hash("alpha\n", QCryptographicHash::Sha256).toHex());
    struct Row
    {
        const char* name;
        QStringList arguments;
        QString output;
    };
    // The texts are exact, down to the field order and the final newline. The size 6 is "alpha"
    // plus its newline. A missing object is an ordinary line of output and leaves the exit code at
    // 0. The log row also relies on the fixture committing with a fixed author and time. In
    // "main.." the empty right side stands for HEAD.
    const Row rows[] = {
        {"open prints both folders", {QStringLiteral("open"), fixture.FilePath(QStringLiteral("."))},
         QStringLiteral("GitRepository { WorkingTree = %1, GitDirectory = %1/.git }\n").arg(fixture.Path())},
        {"cat prints size and hash, or missing",
         {QStringLiteral("cat"), QStringLiteral("-C"), fixture.Path(), QStringLiteral("HEAD:a.txt"), QStringLiteral("HEAD:none")},
         QStringLiteral("HEAD:a.txt 6 %1\nHEAD:none missing\n").arg(sha256)},
        {"log prints one record per commit", {QStringLiteral("log"), QStringLiteral("-C"), fixture.Path(), QStringLiteral("--max"), QStringLiteral("1")},
         QStringLiteral("CommitInfo { Id = %1, ParentIds = [], AuthorName = Ada Tester, AuthorDate = 2026-01-01T10:01:00.0000000+01:00, Subject = first }\n").arg(first)},
        {"branch-status prints the record", {QStringLiteral("branch-status"), QStringLiteral("-C"), fixture.Path()},
         QStringLiteral("BranchStatus { Branch = main, HeadCommit = %1, Upstream = , Ahead = 0, Behind = 0, LastFetched =  }\n").arg(first)},
        {"revexpr prints the change source", {QStringLiteral("revexpr"), QStringLiteral("main..")},
         QStringLiteral("ChangeSource { Kind = Range, From = main, To = HEAD, Symmetric = False }\n")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const test::ProbeResult result = RunProbe(row.arguments);
        EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
        EXPECT_EQ(QString::fromUtf8(result.Output), row.output);
    }

    // The names come on standard input, as a shell feeds "git cat-file --batch".
    const test::ProbeResult batch = RunProbe({QStringLiteral("cat-batch"), QStringLiteral("-C"), fixture.Path()}, "HEAD:a.txt\nHEAD:none\nHEAD:a.txt\n");
    EXPECT_EQ(batch.ExitCode, 0) << batch.Error.toStdString();
    // A name asked for twice is read and counted twice: two reads of 6 bytes make 12. The missing
    // one adds no bytes and does not stop the names after it.
    EXPECT_EQ(QString::fromUtf8(batch.Output), QStringLiteral("2 read, 1 missing, 12 bytes\n"));

    const test::ProbeResult unknown = RunProbe({QStringLiteral("resolve"), QStringLiteral("-C"), fixture.Path(), QStringLiteral("nothing")});
    EXPECT_EQ(unknown.ExitCode, 1);
    EXPECT_EQ(unknown.Error, QStringLiteral("'nothing' is not a commit.\n"));
}

} // namespace
} // namespace velmor
