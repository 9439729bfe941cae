#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>

namespace velmor {

// Receives the failure of a fire-and-forget coroutine that nobody awaits.
using UnobservedFailureHandler = std::function<void(std::exception_ptr failure)>;

// Starts (or keeps running) a coroutine that nobody awaits. The task runs to its end on
// its own. Cancellation (`OperationCanceledException`) ends it silently; any other
// failure goes to the process-wide unobserved-failure handler, on the thread where the
// coroutine failed. Nothing is rethrown to the caller.
void Detach(QCoro::Task<> task);

template <typename T>
void Detach(QCoro::Task<T> task);

// Replaces the process-wide handler and returns the previous one. An empty handler
// restores the default, which logs the failure's sentence as a critical message in the
// category "velmor.unobserved". Set it once at start-up (the diagnostics reporter, the
// probe); it may be called from any thread.
UnobservedFailureHandler SetUnobservedFailureHandler(UnobservedFailureHandler handler);

// Hands a failure to the current handler, as a detached coroutine does.
void ReportUnobservedFailure(std::exception_ptr failure);

// The sentence a failure carries: a VelmorException's message, a std::exception's
// what(), or a sentence saying that the failure had no message.
QString FailureMessage(std::exception_ptr failure);

namespace detail {

template <typename T>
QCoro::Task<> DiscardResult(QCoro::Task<T> task)
{
    co_await task;
}

} // namespace detail

template <typename T>
void Detach(QCoro::Task<T> task)
{
    Detach(detail::DiscardResult(std::move(task)));
}

} // namespace velmor
