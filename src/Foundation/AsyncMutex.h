#pragma once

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
    class Lock
    {
    public:
        Lock() = default;
        explicit Lock(AsyncMutex* mutex) : m_mutex(mutex) {}
        Lock(Lock&& other) noexcept : m_mutex(std::exchange(other.m_mutex, nullptr)) {}
        Lock& operator=(Lock&& other) noexcept
        {
            if (this != &other) {
                Release();
                m_mutex = std::exchange(other.m_mutex, nullptr);
            }
            return *this;
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        ~Lock() { Release(); }

        void Release()
        {
            if (auto* mutex = std::exchange(m_mutex, nullptr))
                mutex->Unlock();
        }

    private:
        AsyncMutex* m_mutex = nullptr;
    };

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

    void Unlock();

    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};

} // namespace velmor
