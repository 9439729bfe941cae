#include "Git/CatFileBatch.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/ChildProcess.h"
#include "Foundation/IOException.h"
#include "Foundation/InvalidOperationException.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/ProcessStartException.h"
#include "Git/GitProcess.h"
#include "Git/GitUnavailableException.h"

#include <limits>

namespace velmor {

namespace {

// How long a stopping process may take to end on its own after its input closed.
constexpr std::chrono::milliseconds StopGracePeriod{2000};

// The size of a "<id> <type> <size>" header; none for anything else (a sign, a blank,
// a size above the largest array, a header with another number of fields).
std::optional<qint64> ParseContentSize(const QString& header)
{
    const QStringList fields = header.split(QLatin1Char(' '));
    if (fields.size() != 3)
        return std::nullopt;
    const QString& size = fields[2];
    if (size.isEmpty() || size.size() > 10)
        return std::nullopt;
    for (const QChar c : size) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const qint64 value = size.toLongLong();
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return value;
}

} // namespace

CatFileBatch::CatFileBatch(QString workingDirectory)
    : m_workingDirectory(std::move(workingDirectory))
{
}

CatFileBatch::~CatFileBatch() = default;

QCoro::Task<std::optional<QByteArray>> CatFileBatch::ReadAsync(QString objectName, std::stop_token token)
{
    if (objectName.contains(QLatin1Char('\n')))
        throw ArgumentException(QStringLiteral("Object names cannot contain line breaks."), QStringLiteral("objectName"));
    if (m_disposed)
        throw InvalidOperationException(QStringLiteral("The object reader has been disposed."));

    OperationCanceledException::ThrowIfCancellationRequested(token);
    const AsyncMutex::Lock lock = co_await m_lock.LockAsync();
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        bool retry = false;
        bool cancelled = false;
        try {
            co_return co_await ReadCoreAsync(objectName, token);
        } catch (const OperationCanceledException&) {
            failure = std::current_exception();
            cancelled = true;
        } catch (const IOException&) {
            failure = std::current_exception();
            retry = attempt == 1 && !token.stop_requested();
        }
        // A cancelled or broken request may have left part of its answer in the pipe. A
        // cancelled one is killed at once: closing its input would let git write out the
        // rest of a large object first.
        if (cancelled)
            co_await KillAsync();
        else
            co_await StopAsync();
        if (!retry)
            std::rethrow_exception(failure);
    }
}

QCoro::Task<std::optional<QByteArray>> CatFileBatch::ReadCoreAsync(QString objectName, std::stop_token token)
{
    ChildProcess* process = co_await EnsureStartedAsync(token);
    process->Write("contents " + objectName.toUtf8() + '\n');
    co_await process->FlushAsync(token);

    const std::optional<QByteArray> headerBytes = co_await process->ReadLineAsync(token);
    if (!headerBytes)
        throw IOException(QStringLiteral("git cat-file exited unexpectedly."));
    const QString header = QString::fromUtf8(*headerBytes);
    if (header.endsWith(QLatin1String(" missing")))
        co_return std::nullopt;
    if (header.endsWith(QLatin1String(" ambiguous")))
        throw GitException(QStringLiteral("Object name is ambiguous: ") + objectName);
    const std::optional<qint64> size = ParseContentSize(header);
    if (!size) {
        // Content may follow a header we cannot read; only a new process is safe.
        co_await StopAsync();
        throw GitException(QStringLiteral("Unexpected cat-file response: ") + header);
    }
    QByteArray content = co_await process->ReadExactlyAsync(*size, token);
    co_await process->ReadExactlyAsync(1, token); // the line feed after the content
    co_return content;
}

QCoro::Task<ChildProcess*> CatFileBatch::EnsureStartedAsync(std::stop_token token)
{
    if (m_process && !m_process->HasExited())
        co_return m_process.get();

    co_await StopAsync();
    co_await GitProcess::EnsureAvailableAsync(token);
    ProcessStartInfo info = GitProcess::CreateStartInfo(m_workingDirectory, {QStringLiteral("cat-file"), QStringLiteral("--batch-command")});
    info.ErrorMode = ProcessErrorMode::Discard;
    try {
        m_process = co_await ChildProcess::StartAsync(std::move(info));
    } catch (const ProcessStartException& failure) {
        if (failure.ProgramNotFound())
            throw GitUnavailableException(QStringLiteral("git was not found on PATH."), std::current_exception());
        throw GitException(QStringLiteral("Could not start git cat-file."), std::current_exception());
    }
    co_return m_process.get();
}

QCoro::Task<void> CatFileBatch::StopAsync()
{
    const std::unique_ptr<ChildProcess> process = std::move(m_process);
    if (!process || process->HasExited())
        co_return;
    // git ends the batch when its input ends; a process that does not is killed.
    process->CloseInput();
    if (!co_await process->WaitForExitAsync(StopGracePeriod)) {
        process->KillTree();
        co_await process->WaitForExitAsync();
    }
}

QCoro::Task<void> CatFileBatch::KillAsync()
{
    const std::unique_ptr<ChildProcess> process = std::move(m_process);
    if (!process || process->HasExited())
        co_return;
    process->KillTree();
    co_await process->WaitForExitAsync();
}

QCoro::Task<void> CatFileBatch::DisposeAsync()
{
    const AsyncMutex::Lock lock = co_await m_lock.LockAsync();
    co_await StopAsync();
    m_disposed = true;
}

} // namespace velmor
