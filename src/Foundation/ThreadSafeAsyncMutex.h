#pragma once

#include "Foundation/AsyncLockGuard.h"

#include <QCoroTask>

#include <coroutine>
#include <deque>
#include <mutex>

class QObject;

namespace velmor {

// A mutual-exclusion lock for coroutines on any threads that run an event loop. It is
// held across `co_await`s, and waiting for it suspends the waiting coroutine, never its
// thread: the holder may need that very thread to go on (a coroutine of the same thread
// that awaits work of the thread pool). Waiters are served in arrival order; each is
// resumed through the event loop of the thread on which it waited. The lock may be
// released on any thread.
//
//     const auto lock = co_await m_mutex.LockAsync();
//     ... // released when `lock` goes out of scope
//
// Not recursive: a holder that waits for it again waits forever.
class ThreadSafeAsyncMutex
{
public:
    using Lock = AsyncLockGuard<ThreadSafeAsyncMutex>;

    ThreadSafeAsyncMutex() = default;
    ThreadSafeAsyncMutex(const ThreadSafeAsyncMutex&) = delete;
    ThreadSafeAsyncMutex& operator=(const ThreadSafeAsyncMutex&) = delete;

    QCoro::Task<Lock> LockAsync();

    bool IsLocked() const;

private:
    struct Waiter
    {
        std::coroutine_handle<> Handle;
        // Lives on the waiter's thread for as long as it waits; the resumption is posted
        // to it.
        QObject* Context;
    };

    struct Awaiter
    {
        ThreadSafeAsyncMutex& Mutex;
        QObject* Context;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<> waiter);
        void await_resume() const noexcept {}
    };

    friend Lock;
    void Unlock();

    mutable std::mutex m_guard;
    bool m_locked = false;
    std::deque<Waiter> m_waiters;
};

} // namespace velmor
