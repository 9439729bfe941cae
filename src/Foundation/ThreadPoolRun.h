#pragma once

#include "Foundation/OperationCanceledException.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <stop_token>
#include <type_traits>
#include <variant>

namespace velmor {

// Runs CPU-bound work on the global thread pool and awaits it from a coroutine. A stop
// request made before the work starts ends it as cancelled without running it. Any
// failure of the work is rethrown in the awaiting coroutine unchanged (QFuture alone
// would wrap failures that do not derive from QException).
//
// Pass the work as a named, moved lambda: g++ 12 destroys a closure temporary that is
// created inside a co_await expression twice.
template <typename Work>
QCoro::Task<std::invoke_result_t<Work&>> RunOnThreadPoolAsync(Work work, std::stop_token stopToken)
{
    using Result = std::invoke_result_t<Work&>;
    using Value = std::conditional_t<std::is_void_v<Result>, std::monostate, Result>;
    OperationCanceledException::ThrowIfCancellationRequested(stopToken);
    // The future is a named local: g++ 12 destroys a temporary future awaited in place
    // twice (its captures are freed while the coroutine still refers to them).
    QFuture<std::variant<Value, std::exception_ptr>> future = QtConcurrent::run(
        [work = std::move(work), stopToken]() mutable -> std::variant<Value, std::exception_ptr> {
            try {
                OperationCanceledException::ThrowIfCancellationRequested(stopToken);
                if constexpr (std::is_void_v<Result>) {
                    work();
                    return std::monostate{};
                } else {
                    return work();
                }
            } catch (...) {
                return std::current_exception();
            }
        });
    std::variant<Value, std::exception_ptr> outcome = co_await future;
    if (auto* failure = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*failure);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(std::get<Value>(outcome));
}

} // namespace velmor
