#pragma once

#include "Foundation/ProcessStartInfo.h"

#include <QByteArray>
#include <QCoroTask>

#include <atomic>
#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <stop_token>

#include <sys/types.h>

class QObject;
class QProcess;

namespace velmor {

// One running child process in a process group of its own, driven by coroutines on the
// thread that started it. Standard output and standard error are read as the child writes
// them, so the child never blocks on a full pipe; standard input is written as the child
// reads it. Ending the child ends the whole group, so that helpers it started (a
// credential helper, a pager, a hook) do not outlive it.
//
// Every awaiting member wakes up on output, on input progress, on exit and on
// cancellation of its token; at most one member may be awaited at a time.
//
// No child outlives Velmor: each gets SIGKILL as its parent-death signal, and its group is
// listed in RunningProcessGroups for the termination-signal handler. On Linux the
// parent-death signal follows the thread that started the child, not the process, so a
// child must be started (and owned) by a thread that lives at least as long as it runs:
// the thread whose event loop drives it, never a pool thread that may retire first.
class ChildProcess
{
public:
    // Starts the program. Fails with ProcessStartException when the program is not on the
    // PATH or the system cannot start it.
    static QCoro::Task<std::unique_ptr<ChildProcess>> StartAsync(ProcessStartInfo info);

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Kills the group when the child still runs, and waits for it to be reaped.
    ~ChildProcess();

    const QString& Program() const { return m_program; }
    bool HasExited() const;
    // The exit code; 128 plus the signal number when a signal ended the child.
    int ExitCode() const;

    // Queues bytes for standard input; they reach the pipe as the child reads.
    void Write(const QByteArray& bytes);
    // Waits until every queued byte has reached the pipe. Fails with IOException when the
    // child exited or closed its input first.
    QCoro::Task<void> FlushAsync(std::stop_token token);
    // Closes standard input once the queued bytes are written.
    void CloseInput();
    // A write to standard input failed (the child closed it, or exited).
    bool HadWriteError() const { return m_writeError; }

    // The next line of standard output without its line feed; none when the output ended
    // before a complete line.
    QCoro::Task<std::optional<QByteArray>> ReadLineAsync(std::stop_token token);
    // Exactly `count` bytes of standard output. Fails with IOException when the output
    // ends first.
    QCoro::Task<QByteArray> ReadExactlyAsync(qint64 count, std::stop_token token);
    // With a paced output pipe (ProcessStartInfo::OutputPipeSize): whether output that
    // keeps coming is read at most once a millisecond (the default: for a stream of many
    // answers) or each piece as soon as it arrives (for one answer awaited alone, which
    // the pacing would delay). Does nothing for Qt's pipe.
    void SetOutputPaced(bool paced);
    // Everything of standard output and standard error read so far.
    QByteArray TakeOutput();
    QByteArray TakeError();

    // Waits until the child has exited; false when the time-out passed first.
    QCoro::Task<bool> WaitForExitAsync(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    // Kills the child's whole process group. Safe from any thread, for example from a
    // std::stop_callback; does nothing once the child has exited.
    void KillTree() noexcept;

private:
    struct Waker;
    struct EventAwaiter;
    class CancelWake;
    class PacedOutput;

    ChildProcess(QString program);
    // Lists the child's group in RunningProcessGroups while it runs.
    void Remember();
    void Forget();
    void Notify();
    // Standard output, from QProcess or from the paced pipe.
    bool OutputHasLine() const;
    QByteArray TakeOutputLine();
    qint64 ReadOutput(char* data, qint64 count);
    // After the child exited: takes in what its pipe still holds; true when anything came.
    bool TakeRemainingOutput();

    QString m_program;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<PacedOutput> m_pacedOutput;
    // Resumptions are posted to this object rather than made inside QProcess's signals,
    // so that a resumed coroutine may destroy this ChildProcess. Deleted later.
    QObject* m_context;
    std::shared_ptr<Waker> m_waker;
    std::atomic<qint64> m_processId{0};
    std::atomic<bool> m_exited{false};
    pid_t m_rememberedGroup = 0;
    bool m_writeError = false;
};

} // namespace velmor
