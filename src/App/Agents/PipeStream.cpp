/*
 * Reads and writes a connected socket from coroutines without blocking the thread. Both directions
 * try the system call first and suspend in WaitAsync only when it reports EAGAIN, then try again.
 * A stop request surfaces as OperationCanceledException, other failures as IOException.
 */
#include "App/Agents/PipeStream.h"

#include "Foundation/IOException.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/Wakeup.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>

namespace velmor {

namespace {

[[noreturn]] void Fail(const char* what, int error)
{
    throw IOException(QStringLiteral("The suggestion pipe could not be %1: %2.")
                          .arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

PipeStream::PipeStream(UniqueFd connected)
    : m_fd(std::move(connected))
{
}

QCoro::Task<> PipeStream::WaitAsync(QSocketNotifier::Type type, std::stop_token stop)
{
    OperationCanceledException::ThrowIfCancellationRequested(stop);
    // Level-triggered: it fires at once when the socket is already ready.
    QSocketNotifier notifier(m_fd.Get(), type);
    Wakeup wakeup;
    wakeup.WakeOn(&notifier, &QSocketNotifier::activated);
    // Declared after the wakeup so that it is destroyed first: a late stop request then cannot
    // reach a wakeup that is gone.
    std::stop_callback onStop(stop, wakeup.Waker());
    co_await wakeup.Wait();
    // Either readiness or a stop request ends the wait, so the token decides which it was.
    OperationCanceledException::ThrowIfCancellationRequested(stop);
}

QCoro::Task<qint64> PipeStream::ReadSomeAsync(char* data, qint64 size, std::stop_token stop)
{
    for (;;) {
        // The token is consulted only when there is nothing to read; the buffer must outlive the
        // suspended task.
        const ssize_t read = ::recv(m_fd.Get(), data, static_cast<size_t>(size), MSG_DONTWAIT);
        if (read >= 0)
            co_return read;
        switch (errno) {
        case EINTR:
            continue;
        case EAGAIN:
            co_await WaitAsync(QSocketNotifier::Read, stop);
            continue;
        // A reset connection reads as 0, just like an orderly close by the other end.
        case ECONNRESET:
            co_return 0;
        default:
            Fail("read", errno);
        }
    }
}

QCoro::Task<> PipeStream::WriteAllAsync(const char* data, qint64 size, std::stop_token stop)
{
    qint64 written = 0;
    while (written < size) {
        OperationCanceledException::ThrowIfCancellationRequested(stop);
        // MSG_NOSIGNAL: a closed other end is an error here, not a SIGPIPE for the process.
        const ssize_t sent = ::send(m_fd.Get(), data + written, static_cast<size_t>(size - written), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent >= 0) {
            // The kernel may take only part: if 4 of 10 bytes go, the next round sends 6 from
            // offset 4.
            written += sent;
            continue;
        }
        switch (errno) {
        case EINTR:
            continue;
        case EAGAIN:
            co_await WaitAsync(QSocketNotifier::Write, stop);
            continue;
        default:
            Fail("written", errno);
        }
    }
}

} // namespace velmor
