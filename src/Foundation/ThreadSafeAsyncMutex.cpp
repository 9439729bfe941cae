#include "Foundation/ThreadSafeAsyncMutex.h"

#include <QObject>

namespace velmor {

bool ThreadSafeAsyncMutex::Awaiter::await_suspend(std::coroutine_handle<> waiter)
{
    const std::lock_guard guard(Mutex.m_guard);
    if (!Mutex.m_locked) {
        Mutex.m_locked = true;
        return false;
    }
    Mutex.m_waiters.push_back({waiter, Context});
    return true;
}

QCoro::Task<ThreadSafeAsyncMutex::Lock> ThreadSafeAsyncMutex::LockAsync()
{
    QObject context;
    co_await Awaiter{*this, &context};
    co_return Lock(this);
}

bool ThreadSafeAsyncMutex::IsLocked() const
{
    const std::lock_guard guard(m_guard);
    return m_locked;
}

void ThreadSafeAsyncMutex::Unlock()
{
    Waiter next{};
    {
        const std::lock_guard guard(m_guard);
        if (m_waiters.empty()) {
            m_locked = false;
            return;
        }
        // Ownership passes straight to the next waiter; the lock stays taken.
        next = m_waiters.front();
        m_waiters.pop_front();
    }
    // Always through the waiter's event loop, also on this thread: the releaser may be in
    // the middle of its own coroutine's ending, or on another thread altogether.
    QMetaObject::invokeMethod(next.Context, [handle = next.Handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace velmor
