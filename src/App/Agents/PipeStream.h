#pragma once

#include "Foundation/UniqueFd.h"

#include <QCoroTask>
#include <QSocketNotifier>

#include <stop_token>

namespace velmor {

// One connected end of a suggestion pipe, read and written without blocking the thread's
// event loop. It keeps no buffer of its own: what it reads is what the socket delivered,
// and the end of the stream is seen only after every byte before it has been read (Qt's
// own local socket may close itself, and drop what it had buffered, when the other side
// shuts down its writing half).
//
// Used on one thread; the awaiting coroutine resumes through that thread's event loop.
class PipeStream
{
public:
    explicit PipeStream(UniqueFd connected);

    int Descriptor() const { return m_fd.Get(); }

    // Reads at most `size` bytes once some are there; 0 at the end of the stream (the
    // other end closed or reset the connection). Other failures are IOException; a stop
    // request is OperationCanceledException.
    QCoro::Task<qint64> ReadSomeAsync(char* data, qint64 size, std::stop_token stop);

    // Writes every byte; IOException when the other end has gone first.
    QCoro::Task<> WriteAllAsync(const char* data, qint64 size, std::stop_token stop);

private:
    QCoro::Task<> WaitAsync(QSocketNotifier::Type type, std::stop_token stop);

    UniqueFd m_fd;
};

} // namespace velmor
