#pragma once

#include "Foundation/OperationCanceledException.h"
#include "Foundation/WorkInFlight.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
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
    // Awaited as a future without a value and then taken: awaiting it in full would copy
    // the result out of the future and free the future's own copy here, on the calling
    // thread, which for a large result (a parsed file) is work of its own.
    QFuture<void> finished(future);
    {
        const WorkInFlight::Scope inFlight;
        co_await finished;
    }
    std::variant<Value, std::exception_ptr> outcome = future.takeResult();
    if (auto* failure = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*failure);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(std::get<Value>(outcome));
}

// Frees `value` on the global thread pool, for a value so large (a parsed file of
// megabytes) that freeing it would keep the calling thread busy.
template <typename T>
void DestroyOnThreadPool(T value)
{
    auto held = std::make_shared<T>(std::move(value));
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}

} // namespace velmor
