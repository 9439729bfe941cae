/*
 * Runs real sh scripts through ProcessRunner::RunAsync and checks what comes back: output bytes,
 * exit codes, start failures and cancellation. Await drives each returned task to its end and
 * passes on its result or exception. The two process group tests share one scheme: the script
 * writes a grandchild's process id to a file, the test reads it to know that the group is up, then
 * kills the group and polls until the grandchild is gone.
 */
#include "Foundation/IOException.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/ProcessRunner.h"
#include "Foundation/ProcessStartException.h"
#include "Foundation/RunningProcessGroups.h"

#include "common/Await.h"
#include "common/Processes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace velmor {
namespace {

using test::Await;

ProcessStartInfo Shell(const QString& script)
{
    ProcessStartInfo info;
    info.Program = QStringLiteral("sh");
    info.Arguments = {QStringLiteral("-c"), script};
    info.WorkingDirectory = QDir::tempPath();
    return info;
}

TEST(ProcessRunnerTests, LargeInputAndBothOutputsPassWithoutBlocking)
{
    // More than any pipe buffer in every direction at once: a runner that wrote all input
    // before reading would deadlock here.
    QByteArray input;
    // The numbers 0 to 199,999 with a newline each come to 1,288,890 bytes; since the lines
    // differ, lost or reordered data would show in the comparison.
    for (int i = 0; i < 200'000; ++i)
        input += QByteArray::number(i) + '\n';
    const ProcessResult result = Await(ProcessRunner::RunAsync(Shell(QStringLiteral("tee /dev/stderr")), input, {}));
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Output, input);
    EXPECT_EQ(result.Error, input);
}

TEST(ProcessRunnerTests, StandardInputIsClosedWhenNoneIsGiven)
{
    // cat returns only at end of input, so "end" is printed only if the runner closes standard
    // input although it has nothing to write.
    const ProcessResult result = Await(ProcessRunner::RunAsync(Shell(QStringLiteral("cat; echo end")), std::nullopt, {}));
    EXPECT_EQ(result.Output, "end\n");
}

TEST(ProcessRunnerTests, ExitCodesAreReported)
{
    struct Row
    {
        const char* name;
        const char* script;
        int exitCode;
    };
    // $$ expands to the shell's own process id, so the second script kills the very process whose
    // exit code is reported.
    const Row rows[] = {
        {"A normal exit gives its code", "exit 3", 3},
        {"A process ended by SIGKILL gives 128 + 9", "kill -9 $$", 137},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Await(ProcessRunner::RunAsync(Shell(QString::fromLatin1(row.script)), std::nullopt, {})).ExitCode, row.exitCode);
    }
}

TEST(ProcessRunnerTests, StartFailuresTellAMissingProgramApart)
{
    ProcessStartInfo missing = Shell({});
    missing.Program = QStringLiteral("velmor-no-such-program");
    try {
        Await(ProcessRunner::RunAsync(missing, std::nullopt, {}));
        FAIL() << "expected a start failure";
    } catch (const ProcessStartException& failure) {
        EXPECT_TRUE(failure.ProgramNotFound());
        EXPECT_EQ(failure.Message(), QStringLiteral("velmor-no-such-program was not found on PATH."));
    }

    // sh itself exists here, so only the folder can make the start fail, and that must not be
    // reported as a missing program.
    ProcessStartInfo badFolder = Shell(QStringLiteral("true"));
    badFolder.WorkingDirectory = QStringLiteral("/velmor/no/such/folder");
    try {
        Await(ProcessRunner::RunAsync(badFolder, std::nullopt, {}));
        FAIL() << "expected a start failure";
    } catch (const ProcessStartException& failure) {
        EXPECT_FALSE(failure.ProgramNotFound());
    }
}

TEST(ProcessRunnerTests, CancellationKillsTheWholeProcessGroup)
{
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("child.pid"));
    // The shell starts a grandchild and waits for it; both must end.
    std::stop_source cancel;
    QCoro::Task<ProcessResult> run = ProcessRunner::RunAsync(Shell(test::HangingHelperScript(pidFile)), std::nullopt, cancel.get_token());
    // Cancelling before the id is there could end the shell before it has started the grandchild,
    // and the test would prove nothing.
    const qint64 grandchild = test::WaitForProcessIdFile(pidFile);
    ASSERT_TRUE(test::IsProcessAlive(grandchild));

    cancel.request_stop();
    EXPECT_THROW(Await(std::move(run)), OperationCanceledException);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !test::IsProcessAlive(grandchild); }, 10'000));
}

TEST(ProcessRunnerTests, ARunningGroupIsListedForTheTerminationHandlerUntilItEnds)
{
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("child.pid"));
    // The count is shared by the whole process, so the test compares with its starting value
    // instead of with zero.
    const int before = RunningProcessGroups::Count();
    QCoro::Task<ProcessResult> run = ProcessRunner::RunAsync(Shell(test::HangingHelperScript(pidFile)), std::nullopt, {});
    const qint64 grandchild = test::WaitForProcessIdFile(pidFile);
    ASSERT_TRUE(test::IsProcessAlive(grandchild));
    ASSERT_EQ(RunningProcessGroups::Count(), before + 1);

    // What the handler of SIGTERM, SIGINT and SIGHUP does first.
    RunningProcessGroups::KillAll();
    // No stop was requested, so the task ends with a result instead of throwing: 128 + 9 = 137.
    EXPECT_EQ(Await(std::move(run)).ExitCode, 128 + SIGKILL);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !test::IsProcessAlive(grandchild); }, 10'000));
    EXPECT_EQ(RunningProcessGroups::Count(), before);
}

TEST(ProcessRunnerTests, AnAlreadyCancelledTokenStartsNothing)
{
    std::stop_source cancel;
    cancel.request_stop();
    EXPECT_THROW(Await(ProcessRunner::RunAsync(Shell(QStringLiteral("true")), std::nullopt, cancel.get_token())), OperationCanceledException);
}

} // namespace
} // namespace velmor
