#include "Foundation/ChildProcess.h"
#include "Foundation/ProcessRunner.h"

#include "common/Await.h"

#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;

// Standard output through Qt's pipe, and through a pipe of 1 MiB read paced or at once.
struct OutputMode
{
    const char* name;
    int pipeSize;
    bool paced;
};
constexpr OutputMode OutputModes[] = {{"Qt's pipe", 0, true}, {"paced pipe", 1 << 20, true}, {"unpaced pipe", 1 << 20, false}};

ProcessStartInfo Shell(const QString& script, int pipeSize)
{
    ProcessStartInfo info;
    info.Program = QStringLiteral("sh");
    info.Arguments = {QStringLiteral("-c"), script};
    info.WorkingDirectory = QDir::tempPath();
    info.OutputPipeSize = pipeSize;
    return info;
}

QByteArray Numbers(int count)
{
    QByteArray lines;
    for (int i = 1; i <= count; ++i)
        lines += QByteArray::number(i) + '\n';
    return lines;
}

TEST(ChildProcessTests, LinesAndCountedBytesArriveWholeAndInOrderAlsoAfterAPause)
{
    for (const OutputMode& mode : OutputModes) {
        SCOPED_TRACE(mode.name);
        // Far more than either pipe holds, then a pause in the middle of a line until the
        // child is asked to go on: output that comes after the reader found the pipe empty
        // must still wake it (before the child ends, which waits for its input to close).
        const std::unique_ptr<ChildProcess> child = Await(ChildProcess::StartAsync(
            Shell(QStringLiteral("seq 1 200000; printf tail; read go; echo ' after a pause'; cat"), mode.pipeSize)));
        child->SetOutputPaced(mode.paced);
        int mismatches = 0;
        for (int i = 1; i <= 200'000; ++i) {
            if (Await(child->ReadLineAsync({})) != std::optional<QByteArray>(QByteArray::number(i)))
                ++mismatches;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(Await(child->ReadExactlyAsync(4, {})), "tail");
        child->Write("go\n");
        std::stop_source giveUp;
        QTimer giveUpTimer;
        giveUpTimer.setSingleShot(true);
        QObject::connect(&giveUpTimer, &QTimer::timeout, [&giveUp] { giveUp.request_stop(); });
        giveUpTimer.start(std::chrono::seconds(10));
        EXPECT_EQ(Await(child->ReadLineAsync(giveUp.get_token())), std::optional<QByteArray>(" after a pause"));
        child->CloseInput();
        EXPECT_EQ(Await(child->ReadLineAsync({})), std::nullopt);
    }
}

TEST(ChildProcessTests, OutputLeftInThePipeWhenTheChildExitsIsStillRead)
{
    for (const OutputMode& mode : OutputModes) {
        SCOPED_TRACE(mode.name);
        const std::unique_ptr<ChildProcess> child = Await(ChildProcess::StartAsync(Shell(QStringLiteral("seq 1 60000"), mode.pipeSize)));
        child->SetOutputPaced(mode.paced);
        ASSERT_TRUE(Await(child->WaitForExitAsync()));
        QByteArray lines;
        while (const std::optional<QByteArray> line = Await(child->ReadLineAsync({})))
            lines += *line + '\n';
        EXPECT_EQ(lines, Numbers(60'000));

        // A run whose output is taken only after the exit gets all of it too.
        const ProcessResult result = Await(ProcessRunner::RunAsync(Shell(QStringLiteral("seq 1 300000"), mode.pipeSize), std::nullopt, {}));
        EXPECT_EQ(result.Output, Numbers(300'000));
    }
}

} // namespace
} // namespace velmor
