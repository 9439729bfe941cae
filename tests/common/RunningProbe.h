#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace velmor::test {

// A velmor-probe process that keeps running while a test works beside it (a watcher, a
// git run that hangs). It starts with the default action for the termination signals,
// whatever the test process itself ignores, and is killed when destroyed.
class RunningProbe
{
public:
    explicit RunningProbe(const QStringList& arguments);
    ~RunningProbe();
    RunningProbe(const RunningProbe&) = delete;
    RunningProbe& operator=(const RunningProbe&) = delete;

    bool Started() const;
    qint64 ProcessId() const;

    // Waits (running the event loop, at most `timeoutMs`) until standard output holds the
    // line `line` at least `count` times.
    bool WaitForLine(const QByteArray& line, int count = 1, int timeoutMs = 30'000);
    // Waits (at most `timeoutMs`) until the process has ended.
    bool WaitForExit(int timeoutMs = 30'000);
    // How it ended: the signal that ended it, or 0 when it exited by itself.
    int EndingSignal() const;
    // The exit code of a process that exited by itself.
    int ExitCode() const;

    // Writes to its standard input.
    void Write(const QByteArray& bytes);
    // What it has printed on standard output so far.
    QByteArray Output();

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace velmor::test
