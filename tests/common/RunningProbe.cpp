/*
 * Keeps a probe running beside a test. The waits poll on the event loop, which lets QProcess take
 * in output and notice the exit, and what is read gathers in m_output, so earlier lines still
 * count in later waits.
 */
#include "common/RunningProbe.h"

#include <QTest>

#include <csignal>

namespace velmor::test {

RunningProbe::RunningProbe(const QStringList& arguments)
{
    // Runs in the child before the probe is executed. Ignored signals stay ignored across exec, so
    // the probe would otherwise inherit them from the test process.
    m_process.setChildProcessModifier([] {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
    });
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(VELMOR_PROBE_PATH), arguments);
    m_process.waitForStarted(10'000);
}

RunningProbe::~RunningProbe()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10'000);
    }
}

bool RunningProbe::Started() const
{
    return m_process.state() == QProcess::Running;
}

qint64 RunningProbe::ProcessId() const
{
    return m_process.processId();
}

bool RunningProbe::WaitForLine(const QByteArray& line, int count, int timeoutMs)
{
    // Whole lines are compared: "ready" does not match "ready now".
    return QTest::qWaitFor(
        [&] { return Output().split('\n').count(line) >= count; },
        timeoutMs);
}

bool RunningProbe::WaitForExit(int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
}

int RunningProbe::EndingSignal() const
{
    // For a crash exit QProcess reports the signal number as the exit code.
    return m_process.exitStatus() == QProcess::CrashExit ? m_process.exitCode() : 0;
}

int RunningProbe::ExitCode() const
{
    // Gives -1 after a crash; ask only once WaitForExit has returned true.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void RunningProbe::Write(const QByteArray& bytes)
{
    m_process.write(bytes);
}

QByteArray RunningProbe::Output()
{
    // Reading drains QProcess's buffer, so each new piece is appended to what was read before.
    m_output += m_process.readAllStandardOutput();
    return m_output;
}

} // namespace velmor::test
