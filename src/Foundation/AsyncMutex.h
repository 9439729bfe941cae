#pragma once

#include "Foundation/AsyncLockGuard.h"

#include <QCoroTask>

#include <coroutine>
#include <deque>

namespace velmor {

// A mutual-exclusion lock for coroutines that run on one event-loop thread: it is held
// across `co_await`s without blocking the thread. Waiters are served in arrival order;
// releasing the lock resumes the next waiter directly.
//
//     auto lock = co_await m_mutex.LockAsync();
//     ... // the lock is released when `lock` goes out of scope
//
// Not thread-safe: every lock and release must happen on the thread that owns the mutex.
class AsyncMutex
{
public:
    using Lock = AsyncLockGuard<AsyncMutex>;

    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex&) = delete;
    AsyncMutex& operator=(const AsyncMutex&) = delete;

    QCoro::Task<Lock> LockAsync();

    bool IsLocked() const { return m_locked; }

private:
    struct Awaiter
    {
        AsyncMutex& mutex;
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<> waiter) { mutex.m_waiters.push_back(waiter); }
        void await_resume() noexcept {}
    };

    friend Lock;
    void Unlock();

    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};

} // namespace velmor
