#include "Foundation/ChildProcess.h"

#include "Foundation/FileNameCodec.h"
#include "Foundation/IOException.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/ProcessStartException.h"
#include "Foundation/RunningProcessGroups.h"
#include "Foundation/TimerInterval.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace velmor {

// The coroutine that waits on the child, if any. Held by shared pointer so that posted
// resumptions and timers outlive neither their target nor each other's bookkeeping.
struct ChildProcess::Waker
{
    std::coroutine_handle<> waiter;
    bool posted = false;
    // The waiter reads output: input reaching the pipe changes nothing it looks at.
    bool readsOutput = false;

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
    bool readsOutput = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept
    {
        Q_ASSERT(!waker.waiter);
        waker.waiter = waiter;
        waker.readsOutput = readsOutput;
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

// Standard output through a pipe of our own (ProcessStartInfo::OutputPipeSize). The first
// output after a pause is read as soon as the pipe becomes readable; while paced, after each
// read that brought something, the pipe is left alone for a millisecond and then read whole,
// until a look finds it empty and readiness is watched again. A child that writes a stream in
// small pieces then fills the pipe without waking this process for each of them.
class ChildProcess::PacedOutput
{
public:
    explicit PacedOutput(std::function<void()> arrived) : m_arrived(std::move(arrived))
    {
        m_pace.setSingleShot(true);
        m_pace.setTimerType(Qt::PreciseTimer);
        m_pace.setInterval(std::chrono::milliseconds(1));
        QObject::connect(&m_pace, &QTimer::timeout, [this] { Take(); });
    }
    ~PacedOutput()
    {
        m_notifier.reset();
        CloseReadEnd();
        CloseWriteEnd();
    }
    PacedOutput(const PacedOutput&) = delete;
    PacedOutput& operator=(const PacedOutput&) = delete;

    // Makes the pipe; the message of the failure when it cannot.
    QString Open(int size)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        m_readEnd = ends[0];
        m_writeEnd = ends[1];
        // The system may refuse the size (a limit on pipe memory); the pipe works either way.
        ::fcntl(m_writeEnd, F_SETPIPE_SZ, size);
        ::fcntl(m_readEnd, F_SETFL, ::fcntl(m_readEnd, F_GETFL) | O_NONBLOCK);
        return {};
    }
    int WriteEnd() const { return m_writeEnd; }
    // Once the child holds its copy: the output ends when the child's copies close.
    void CloseWriteEnd()
    {
        if (m_writeEnd >= 0)
            ::close(std::exchange(m_writeEnd, -1));
    }
    void Watch()
    {
        m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Take(); });
    }

    bool HasLine() const { return std::memchr(m_buffer.constData() + m_start, '\n', static_cast<size_t>(m_buffer.size() - m_start)) != nullptr; }
    QByteArray TakeLine()
    {
        const char* begin = m_buffer.constData() + m_start;
        const auto* end = static_cast<const char*>(std::memchr(begin, '\n', static_cast<size_t>(m_buffer.size() - m_start)));
        const qsizetype length = end ? end - begin + 1 : m_buffer.size() - m_start;
        QByteArray line(begin, length);
        m_start += length;
        return line;
    }
    qint64 Read(char* data, qint64 count)
    {
        const qint64 length = std::min<qint64>(count, m_buffer.size() - m_start);
        std::memcpy(data, m_buffer.constData() + m_start, static_cast<size_t>(length));
        m_start += length;
        return length;
    }
    QByteArray TakeAll()
    {
        QByteArray all = m_buffer.sliced(m_start);
        m_buffer.clear();
        m_start = 0;
        return all;
    }
    // Reads what the pipe holds now, at most a few pieces (a child that writes as fast as
    // this reads must not keep the event loop here); true when anything came.
    bool ReadNow()
    {
        bool any = false;
        for (int piece = 0; piece < PiecesPerLook && m_readEnd >= 0; ++piece) {
            if (m_start > 0 && m_start >= m_buffer.size() / 2) {
                m_buffer.remove(0, m_start);
                m_start = 0;
            }
            const qsizetype used = m_buffer.size();
            m_buffer.resize(used + ReadPiece);
            const ssize_t count = ::read(m_readEnd, m_buffer.data() + used, ReadPiece);
            const int error = errno;
            m_buffer.resize(used + std::max<ssize_t>(count, 0));
            if (count > 0) {
                any = true;
                if (count < ReadPiece)
                    break;
                continue;
            }
            if (count < 0 && error == EINTR) {
                --piece;
                continue;
            }
            if (count == 0 || error != EAGAIN) {
                // The end of the output (or a pipe that cannot be read, which ends it too).
                m_notifier.reset();
                m_pace.stop();
                CloseReadEnd();
            }
            break;
        }
        return any;
    }

    static constexpr qsizetype ReadPiece = 256 * 1024;
    static constexpr int PiecesPerLook = 8;

    void SetPaced(bool paced)
    {
        m_paced = paced;
        if (!paced && m_pace.isActive()) {
            m_pace.stop();
            if (m_notifier)
                m_notifier->setEnabled(true);
        }
    }

private:
    void Take()
    {
        const bool any = ReadNow();
        const bool pace = any && m_paced && m_readEnd >= 0;
        if (m_notifier)
            m_notifier->setEnabled(!pace);
        if (pace)
            m_pace.start();
        if (any || m_readEnd < 0)
            m_arrived();
    }
    void CloseReadEnd()
    {
        if (m_readEnd >= 0)
            ::close(std::exchange(m_readEnd, -1));
    }

    std::function<void()> m_arrived;
    int m_readEnd = -1;
    int m_writeEnd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_pace;
    bool m_paced = true;
    QByteArray m_buffer;
    qsizetype m_start = 0;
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
    QObject::connect(process, &QProcess::bytesWritten, m_context, [this] {
        if (!m_waker->readsOutput)
            Notify();
    });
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
    m_pacedOutput.reset();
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
    // Qt turns the folder into bytes itself and loses those that are not UTF-8; the child
    // enters such a folder by its bytes instead, after the fork.
    QByteArray folderBytes;
    if (FileNameCodec::HasUndecodableBytes(info.WorkingDirectory)) {
        folderBytes = FileNameCodec::ToBytes(info.WorkingDirectory);
        struct stat folder {};
        const int error = ::stat(folderBytes.constData(), &folder) != 0 ? errno : S_ISDIR(folder.st_mode) ? 0 : ENOTDIR;
        if (error != 0) {
            throw ProcessStartException(QStringLiteral("%1 could not be started in %2: %3.")
                                            .arg(info.Program, FileNameCodec::ForDisplay(info.WorkingDirectory),
                                                 QString::fromLocal8Bit(std::strerror(error))),
                                        false);
        }
    } else {
        process.setWorkingDirectory(info.WorkingDirectory);
    }
    process.setProcessEnvironment(info.Environment);
    if (info.ErrorMode == ProcessErrorMode::Discard)
        process.setStandardErrorFile(QProcess::nullDevice());
    int outputEnd = -1;
    if (info.OutputPipeSize > 0) {
        child->m_pacedOutput = std::make_unique<PacedOutput>([child = child.get()] { child->Notify(); });
        if (const QString failure = child->m_pacedOutput->Open(info.OutputPipeSize); !failure.isNull()) {
            throw ProcessStartException(
                QStringLiteral("%1 could not be started in %2: %3.").arg(info.Program, QDir::toNativeSeparators(info.WorkingDirectory), failure),
                false);
        }
        // Qt gives the child the null device; the pipe replaces it before the program runs.
        process.setStandardOutputFile(QProcess::nullDevice());
        outputEnd = child->m_pacedOutput->WriteEnd();
    }
    // A group of its own, so that KillTree reaches every process the child starts. The
    // child also dies with Velmor: the kernel sends the parent-death signal when the
    // starting thread ends, and a parent that ended before the signal was set is seen by
    // the child's new parent id. Only async-signal-safe calls are allowed here.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent, outputEnd, folderBytes] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        if (!folderBytes.isEmpty() && ::chdir(folderBytes.constData()) != 0)
            ::_exit(127);
        if (outputEnd >= 0 && ::dup2(outputEnd, STDOUT_FILENO) < 0)
            ::_exit(127);
    });
    process.start(QIODevice::ReadWrite);
    if (child->m_pacedOutput) {
        child->m_pacedOutput->CloseWriteEnd();
        child->m_pacedOutput->Watch();
    }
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
        if (OutputHasLine()) {
            QByteArray line = TakeOutputLine();
            line.chop(1);
            co_return line;
        }
        OperationCanceledException::ThrowIfCancellationRequested(token);
        // Once the child has exited, what its pipe holds is all that comes.
        if (HasExited()) {
            if (TakeRemainingOutput())
                continue;
            co_return std::nullopt;
        }
        co_await EventAwaiter{*m_waker, true};
    }
}

QCoro::Task<QByteArray> ChildProcess::ReadExactlyAsync(qint64 count, std::stop_token token)
{
    const CancelWake wake(token, m_context, m_waker);
    QByteArray result(count, Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled < count) {
            const qint64 read = ReadOutput(result.data() + filled, count - filled);
            if (read > 0)
                filled += read;
        }
        if (filled == count)
            co_return result;
        OperationCanceledException::ThrowIfCancellationRequested(token);
        if (HasExited()) {
            if (TakeRemainingOutput())
                continue;
            throw IOException(QStringLiteral("%1 exited before writing all of its output.").arg(m_program));
        }
        co_await EventAwaiter{*m_waker, true};
    }
}

QByteArray ChildProcess::TakeOutput()
{
    if (!m_pacedOutput)
        return m_process->readAllStandardOutput();
    if (HasExited())
        TakeRemainingOutput();
    return m_pacedOutput->TakeAll();
}

bool ChildProcess::OutputHasLine() const
{
    return m_pacedOutput ? m_pacedOutput->HasLine() : m_process->canReadLine();
}

QByteArray ChildProcess::TakeOutputLine()
{
    return m_pacedOutput ? m_pacedOutput->TakeLine() : m_process->readLine();
}

qint64 ChildProcess::ReadOutput(char* data, qint64 count)
{
    return m_pacedOutput ? m_pacedOutput->Read(data, count) : m_process->read(data, count);
}

void ChildProcess::SetOutputPaced(bool paced)
{
    if (m_pacedOutput)
        m_pacedOutput->SetPaced(paced);
}

bool ChildProcess::TakeRemainingOutput()
{
    // QProcess has drained its own pipes by the time it reports the exit.
    return m_pacedOutput && m_pacedOutput->ReadNow();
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
        QTimer::singleShot(TimerInterval(*timeout), m_context, [waker = m_waker] { Waker::ResumeWaiter(waker); });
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
