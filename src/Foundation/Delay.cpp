#include "Foundation/Delay.h"

#include "Foundation/OperationCanceledException.h"

#include <QObject>

#include <coroutine>

namespace velmor {

namespace {

// Resumes the waiting coroutine once, always through the event loop of the thread that
// waits: the timer may fire inside a clock's Advance and a stop may be requested on any
// thread, and neither should run the rest of the coroutine in its own stack.
class Waker
{
public:
    // Any thread. Events posted to `m_context` are dropped when it is destroyed, so a
    // wake that arrives after the wait has ended touches nothing.
    void Wake()
    {
        QMetaObject::invokeMethod(&m_context, [this] { Resume(); }, Qt::QueuedConnection);
    }

    struct Awaiter
    {
        Waker* Owner;
        bool await_ready() const noexcept { return Owner->m_woken; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { Owner->m_waiter = waiter; }
        void await_resume() const noexcept {}
    };

    Awaiter Wait() { return Awaiter{this}; }

private:
    void Resume()
    {
        if (m_woken)
            return;
        m_woken = true;
        if (auto waiter = std::exchange(m_waiter, {}))
            waiter.resume();
    }

    QObject m_context;
    std::coroutine_handle<> m_waiter;
    bool m_woken = false;
};

} // namespace

QCoro::Task<> DelayAsync(TimeProvider* time, std::chrono::milliseconds delay, std::stop_token stopToken)
{
    OperationCanceledException::ThrowIfCancellationRequested(stopToken);
    Waker waker;
    std::unique_ptr<ITimer> timer;
    if (delay.count() > 0)
        timer = time->CreateTimer([&waker] { waker.Wake(); }, delay, std::chrono::milliseconds(0));
    else
        waker.Wake();
    {
        // The callback is gone (and any call of it has returned) before the waker is.
        std::stop_callback onStop(stopToken, [&waker] { waker.Wake(); });
        co_await waker.Wait();
    }
    OperationCanceledException::ThrowIfCancellationRequested(stopToken);
}

} // namespace velmor
