#include "Git/CatFileBatch.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/ChildProcess.h"
#include "Foundation/IOException.h"
#include "Foundation/InvalidOperationException.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/ProcessStartException.h"
#include "Foundation/WorkInFlight.h"
#include "Git/GitProcess.h"
#include "Git/GitUnavailableException.h"

#include <limits>

namespace velmor {

namespace {

// How long a stopping process may take to end on its own after its input closed.
constexpr std::chrono::milliseconds StopGracePeriod{2000};

// git writes each answer in pieces of a few KiB. Its output comes through a pipe of 1 MiB
// that is read at a steady pace while answers flow (see ProcessStartInfo::OutputPipeSize):
// waking this process for each piece had cost more than reading the answers.
constexpr int OutputPipeSize = 1 << 20;

// The size of a "<id> <type> <size>" header; none for anything else (a sign, a blank,
// a size above the largest array, a header with another number of fields).
std::optional<qint64> ParseContentSize(QByteArrayView header)
{
    const qsizetype first = header.indexOf(' ');
    if (first < 0)
        return std::nullopt;
    const qsizetype second = header.sliced(first + 1).indexOf(' ');
    if (second < 0)
        return std::nullopt;
    const QByteArrayView size = header.sliced(first + 1 + second + 1);
    if (size.isEmpty() || size.size() > 10 || size.contains(' '))
        return std::nullopt;
    qint64 value = 0;
    for (const char c : size) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return value;
}

} // namespace

// One running process and the queue its answers are read in.
struct CatFileBatch::Session
{
    std::unique_ptr<ChildProcess> process;
    // Held by the request whose answer is read next; requests take it in the order they
    // were written.
    AsyncMutex answers;
    // Taken out of use on purpose; requests waiting on it were never answered and are
    // sent again to the next process.
    bool retired = false;
    // Requests written since the last "flush": git (run with --buffer) holds them, and
    // its answers, until a flush. The first request that needs an answer sends one, so a
    // burst of requests costs one flush and git writes its answers in large pieces.
    bool unflushed = false;
    // Requests written to this process that wait for their turn to read.
    int queued = 0;
};

// Counts a request from its start to its end, so that disposal can wait for all of them.
class CatFileBatch::Outstanding
{
public:
    explicit Outstanding(CatFileBatch& reader) : m_reader(reader) { ++m_reader.m_outstanding; }
    ~Outstanding()
    {
        if (--m_reader.m_outstanding == 0)
            m_reader.m_idle.Wake();
    }
    Outstanding(const Outstanding&) = delete;
    Outstanding& operator=(const Outstanding&) = delete;

private:
    CatFileBatch& m_reader;
};

CatFileBatch::CatFileBatch(QString workingDirectory)
    : m_workingDirectory(std::move(workingDirectory))
{
}

CatFileBatch::~CatFileBatch() = default;

QCoro::Task<std::optional<QByteArray>> CatFileBatch::ReadAsync(QString objectName, std::stop_token token)
{
    if (objectName.contains(QLatin1Char('\n')))
        throw ArgumentException(QStringLiteral("Object names cannot contain line breaks."), QStringLiteral("objectName"));
    if (m_disposing)
        throw InvalidOperationException(QStringLiteral("The object reader has been disposed."));
    const WorkInFlight::Scope inFlight;

    OperationCanceledException::ThrowIfCancellationRequested(token);
    const Outstanding outstanding(*this);
    const QByteArray request = "contents " + objectName.toUtf8() + '\n';
    bool failedOnce = false;
    for (;;) {
        AsyncMutex::Lock lock = co_await m_lock.LockAsync();
        const std::shared_ptr<Session> session = co_await EnsureStartedAsync(token);
        session->process->Write(request);
        session->unflushed = true;
        ++session->queued;
        // The task joins the queue of answers at once (QCoro tasks start eagerly), while
        // the lock still keeps the order of the requests.
        QCoro::Task<AsyncMutex::Lock> turnTask = session->answers.LockAsync();
        lock.Release();
        const AsyncMutex::Lock turn = co_await std::move(turnTask);
        --session->queued;
        if (session->retired)
            continue; // stopped for another request's sake before this one was answered

        std::exception_ptr failure;
        bool retry = false;
        EndMode end = EndMode::Stop;
        try {
            co_return co_await ReadAnswerAsync(*session, objectName, token);
        } catch (const OperationCanceledException&) {
            failure = std::current_exception();
            // Closing its input would let git write out the rest of a large object first.
            end = EndMode::Kill;
        } catch (const IOException&) {
            failure = std::current_exception();
            retry = !failedOnce && !token.stop_requested();
            failedOnce = true;
        }
        // A cancelled or broken request may have left part of its answer in the pipe.
        co_await RetireAsync(*session, end);
        if (!retry)
            std::rethrow_exception(failure);
    }
}

QCoro::Task<std::optional<QByteArray>> CatFileBatch::ReadAnswerAsync(Session& session, const QString& objectName, std::stop_token token)
{
    ChildProcess& process = *session.process;
    // With answers queued behind this one git writes a stream, best read at a steady
    // pace; an answer awaited alone is read the moment it comes.
    process.SetOutputPaced(session.queued > 0);
    if (session.unflushed) {
        process.Write(QByteArrayLiteral("flush\n"));
        session.unflushed = false;
    }
    const std::optional<QByteArray> headerBytes = co_await process.ReadLineAsync(token);
    if (!headerBytes)
        throw IOException(QStringLiteral("git cat-file exited unexpectedly."));
    const QByteArray& header = *headerBytes;
    if (header.endsWith(" missing"))
        co_return std::nullopt;
    if (header.endsWith(" ambiguous"))
        throw GitException(QStringLiteral("Object name is ambiguous: ") + objectName);
    const std::optional<qint64> size = ParseContentSize(header);
    if (!size) {
        // Content may follow a header we cannot read; only a new process is safe.
        co_await RetireAsync(session, EndMode::Stop);
        throw GitException(QStringLiteral("Unexpected cat-file response: ") + QString::fromUtf8(header));
    }
    QByteArray content = co_await process.ReadExactlyAsync(*size + 1, token); // and the line feed after it
    content.chop(1);
    co_return content;
}

QCoro::Task<std::shared_ptr<CatFileBatch::Session>> CatFileBatch::EnsureStartedAsync(std::stop_token token)
{
    if (m_session && !m_session->process->HasExited()) {
        // A named copy: GCC 12 moves from a member named in co_return.
        std::shared_ptr<Session> current = m_session;
        co_return current;
    }

    // A process that ended by itself is left to the requests still queued on it: each
    // finds the end of its output and is retried.
    m_session.reset();
    co_await GitProcess::EnsureAvailableAsync(token);
    ProcessStartInfo info = GitProcess::CreateStartInfo(m_workingDirectory, {QStringLiteral("cat-file"), QStringLiteral("--batch-command"), QStringLiteral("--buffer")});
    info.ErrorMode = ProcessErrorMode::Discard;
    info.OutputPipeSize = OutputPipeSize;
    auto session = std::make_shared<Session>();
    try {
        session->process = co_await ChildProcess::StartAsync(std::move(info));
    } catch (const ProcessStartException& failure) {
        if (failure.ProgramNotFound())
            throw GitUnavailableException(QStringLiteral("git was not found on PATH."), std::current_exception());
        throw GitException(QStringLiteral("Could not start git cat-file."), std::current_exception());
    }
    m_session = session;
    co_return session;
}

QCoro::Task<void> CatFileBatch::RetireAsync(Session& session, EndMode mode)
{
    session.retired = true;
    if (m_session.get() == &session)
        m_session.reset();
    // Only the request reading the session's answers gets here, so nothing else waits on
    // the process.
    const std::unique_ptr<ChildProcess> process = std::move(session.process);
    if (!process || process->HasExited())
        co_return;
    if (mode == EndMode::Stop) {
        // git ends the batch when its input ends; a process that does not is killed.
        process->CloseInput();
        if (co_await process->WaitForExitAsync(StopGracePeriod))
            co_return;
    }
    process->KillTree();
    co_await process->WaitForExitAsync();
}

QCoro::Task<void> CatFileBatch::DisposeAsync()
{
    m_disposing = true;
    while (m_outstanding > 0)
        co_await m_idle.Wait();
    const AsyncMutex::Lock lock = co_await m_lock.LockAsync();
    if (const std::shared_ptr<Session> session = std::exchange(m_session, nullptr)) {
        const AsyncMutex::Lock turn = co_await session->answers.LockAsync();
        co_await RetireAsync(*session, EndMode::Stop);
    }
}

} // namespace velmor
