#include "Foundation/ChildProcess.h"

#include "Foundation/IOException.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/ProcessStartException.h"
#include "Foundation/RunningProcessGroups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace velmor {

// The coroutine that waits on the child, if any. Held by shared pointer so that posted
// resumptions and timers outlive neither their target nor each other's bookkeeping.
struct ChildProcess::Waker
{
    std::coroutine_handle<> waiter;
    bool posted = false;

    static void ResumeWaiter(const std::shared_ptr<Waker>& waker)
    {
        waker->posted = false;
        if (auto waiter = std::exchange(waker->waiter, {}))
            waiter.resume();
    }

    static void Post(QObject* context, const std::shared_ptr<Waker>& waker)
    {
        QMetaObject::invokeMethod(context, [waker] { ResumeWaiter(waker); }, Qt::QueuedConnection);
    }
};

struct ChildProcess::EventAwaiter
{
    Waker& waker;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept
    {
        Q_ASSERT(!waker.waiter);
        waker.waiter = waiter;
    }
    void await_resume() const noexcept {}
};

// Wakes the waiting coroutine when the token is cancelled, from whatever thread cancels.
class ChildProcess::CancelWake
{
public:
    CancelWake(std::stop_token token, QObject* context, std::shared_ptr<Waker> waker)
        : m_callback(std::move(token), Callback{context, std::move(waker)})
    {
    }

private:
    struct Callback
    {
        QObject* context;
        std::shared_ptr<Waker> waker;
        void operator()() const { Waker::Post(context, waker); }
    };
    std::stop_callback<Callback> m_callback;
};

namespace {

// Resolves a program name through the PATH as the shell would; a path stays as it is.
QString FindProgram(const QString& program)
{
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).isExecutable() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

} // namespace

ChildProcess::ChildProcess(QString program)
    : m_program(std::move(program))
    , m_process(std::make_unique<QProcess>())
    , m_context(new QObject)
    , m_waker(std::make_shared<Waker>())
{
    QProcess* process = m_process.get();
    const auto notify = [this] { Notify(); };
    QObject::connect(process, &QProcess::started, m_context, [this] {
        Remember();
        Notify();
    });
    QObject::connect(process, &QProcess::readyReadStandardOutput, m_context, notify);
    QObject::connect(process, &QProcess::readyReadStandardError, m_context, notify);
    QObject::connect(process, &QProcess::bytesWritten, m_context, notify);
    QObject::connect(process, &QProcess::stateChanged, m_context, [this](QProcess::ProcessState state) {
        if (state == QProcess::NotRunning) {
            m_exited = true;
            Forget();
        }
        Notify();
    });
    QObject::connect(process, &QProcess::errorOccurred, m_context, [this](QProcess::ProcessError error) {
        if (error == QProcess::WriteError)
            m_writeError = true;
        Notify();
    });
}

ChildProcess::~ChildProcess()
{
    m_process->disconnect();
    if (m_process->state() != QProcess::NotRunning) {
        KillTree();
        // SIGKILL cannot be ignored, so this wait is only for the kernel to reap.
        m_process->waitForFinished(5000);
    }
    Forget();
    m_process.reset();
    m_waker->waiter = {};
    m_context->deleteLater();
}

QCoro::Task<std::unique_ptr<ChildProcess>> ChildProcess::StartAsync(ProcessStartInfo info)
{
    const QString path = FindProgram(info.Program);
    if (path.isEmpty())
        throw ProcessStartException(QStringLiteral("%1 was not found on PATH.").arg(info.Program), true);

    std::unique_ptr<ChildProcess> child(new ChildProcess(info.Program));
    QProcess& process = *child->m_process;
    process.setProgram(path);
    process.setArguments(info.Arguments);
    process.setWorkingDirectory(info.WorkingDirectory);
    process.setProcessEnvironment(info.Environment);
    if (info.ErrorMode == ProcessErrorMode::Discard)
        process.setStandardErrorFile(QProcess::nullDevice());
    // A group of its own, so that KillTree reaches every process the child starts. The
    // child also dies with Velmor: the kernel sends the parent-death signal when the
    // starting thread ends, and a parent that ended before the signal was set is seen by
    // the child's new parent id. Only async-signal-safe calls are allowed here.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    process.start(QIODevice::ReadWrite);
    // Remembered as soon as the fork has returned, so that a termination signal that
    // arrives while the child starts still reaches its group.
    child->Remember();

    while (process.state() == QProcess::Starting)
        co_await EventAwaiter{*child->m_waker};
    if (process.error() == QProcess::FailedToStart) {
        throw ProcessStartException(
            QStringLiteral("%1 could not be started in %2: %3.").arg(info.Program, QDir::toNativeSeparators(info.WorkingDirectory), process.errorString()),
            false);
    }
    co_return child;
}

bool ChildProcess::HasExited() const
{
    return m_process->state() == QProcess::NotRunning;
}

int ChildProcess::ExitCode() const
{
    // On a crash QProcess reports the signal number as the exit code.
    return m_process->exitStatus() == QProcess::CrashExit ? 128 + m_process->exitCode() : m_process->exitCode();
}

void ChildProcess::Write(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_process->write(bytes) != bytes.size())
        m_writeError = true;
}

QCoro::Task<void> ChildProcess::FlushAsync(std::stop_token token)
{
    const CancelWake wake(token, m_context, m_waker);
    for (;;) {
        if (m_writeError)
            throw IOException(QStringLiteral("%1 closed its standard input.").arg(m_program));
        if (m_process->bytesToWrite() == 0)
            co_return;
        OperationCanceledException::ThrowIfCancellationRequested(token);
        if (HasExited())
            throw IOException(QStringLiteral("%1 exited before reading its input.").arg(m_program));
        co_await EventAwaiter{*m_waker};
    }
}

void ChildProcess::CloseInput()
{
    m_process->closeWriteChannel();
}

QCoro::Task<std::optional<QByteArray>> ChildProcess::ReadLineAsync(std::stop_token token)
{
    const CancelWake wake(token, m_context, m_waker);
    for (;;) {
        if (m_process->canReadLine()) {
            QByteArray line = m_process->readLine();
            line.chop(1);
            co_return line;
        }
        OperationCanceledException::ThrowIfCancellationRequested(token);
        // Once the child has exited, QProcess has drained its pipes: nothing more comes.
        if (HasExited())
            co_return std::nullopt;
        co_await EventAwaiter{*m_waker};
    }
}

QCoro::Task<QByteArray> ChildProcess::ReadExactlyAsync(qint64 count, std::stop_token token)
{
    const CancelWake wake(token, m_context, m_waker);
    QByteArray result(count, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled < count) {
            const qint64 read = m_process->read(result.data() + filled, count - filled);
            if (read > 0)
                filled += read;
        }
        if (filled == count)
            co_return result;
        OperationCanceledException::ThrowIfCancellationRequested(token);
        if (HasExited())
            throw IOException(QStringLiteral("%1 exited before writing all of its output.").arg(m_program));
        co_await EventAwaiter{*m_waker};
    }
}

QByteArray ChildProcess::TakeOutput()
{
    return m_process->readAllStandardOutput();
}

QByteArray ChildProcess::TakeError()
{
    return m_process->readAllStandardError();
}

QCoro::Task<bool> ChildProcess::WaitForExitAsync(std::optional<std::chrono::milliseconds> timeout)
{
    QDeadlineTimer deadline(QDeadlineTimer::Forever);
    if (timeout) {
        deadline.setRemainingTime(*timeout);
        QTimer::singleShot(*timeout, m_context, [waker = m_waker] { Waker::ResumeWaiter(waker); });
    }
    while (!HasExited()) {
        if (deadline.hasExpired())
            co_return false;
        co_await EventAwaiter{*m_waker};
    }
    co_return true;
}

void ChildProcess::KillTree() noexcept
{
    const qint64 processId = m_processId.load();
    if (processId <= 0 || m_exited.load())
        return;
    if (::kill(-static_cast<pid_t>(processId), SIGKILL) != 0)
        ::kill(static_cast<pid_t>(processId), SIGKILL);
}

void ChildProcess::Remember()
{
    const qint64 processId = m_process->processId();
    if (processId <= 0 || m_rememberedGroup != 0 || m_exited.load())
        return;
    m_processId = processId;
    m_rememberedGroup = static_cast<pid_t>(processId);
    RunningProcessGroups::Add(m_rememberedGroup);
}

void ChildProcess::Forget()
{
    RunningProcessGroups::Remove(std::exchange(m_rememberedGroup, 0));
}

void ChildProcess::Notify()
{
    if (!m_waker->waiter || m_waker->posted)
        return;
    m_waker->posted = true;
    Waker::Post(m_context, m_waker);
}

} // namespace velmor
