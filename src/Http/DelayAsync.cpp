/*
 * Suspends the caller until a one-shot timer or a stop request wakes it, both through wakers of
 * one `Wakeup`.
 */
#include "Http/DelayAsync.h"

#include "Foundation/OperationCanceledException.h"
#include "Http/Wakeup.h"

namespace velmor {

QCoro::Task<void> DelayAsync(TimeProvider& time, std::chrono::milliseconds delay, std::stop_token token)
{
    OperationCanceledException::ThrowIfCancellationRequested(token);
    if (delay.count() <= 0)
        co_return;
    Wakeup wakeup;
    auto due = std::make_shared<bool>(false);
    const std::unique_ptr<ITimer> timer = time.CreateTimer(
        [due, caller = wakeup.Waker()] {
            *due = true;
            caller();
        },
        delay, std::chrono::milliseconds(0));
    const std::stop_callback onStop(token, wakeup.Waker());
    // A wake does not say what caused it, so the flag and the token are tested again after each
    // one.
    while (!*due && !token.stop_requested())
        co_await wakeup.Wait();
    OperationCanceledException::ThrowIfCancellationRequested(token);
}

} // namespace velmor
