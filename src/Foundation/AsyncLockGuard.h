#pragma once

#include <utility>

namespace velmor {

// The held lock of an asynchronous mutex (AsyncMutex, ThreadSafeAsyncMutex): it releases
// the mutex when it goes out of scope, or earlier through Release. Movable, not copyable.
template <typename Mutex>
class AsyncLockGuard
{
public:
    AsyncLockGuard() = default;
    explicit AsyncLockGuard(Mutex* mutex) : m_mutex(mutex) {}
    AsyncLockGuard(AsyncLockGuard&& other) noexcept : m_mutex(std::exchange(other.m_mutex, nullptr)) {}
    AsyncLockGuard& operator=(AsyncLockGuard&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_mutex = std::exchange(other.m_mutex, nullptr);
        }
        return *this;
    }
    AsyncLockGuard(const AsyncLockGuard&) = delete;
    AsyncLockGuard& operator=(const AsyncLockGuard&) = delete;
    ~AsyncLockGuard() { Release(); }

    void Release()
    {
        if (auto* mutex = std::exchange(m_mutex, nullptr))
            mutex->Unlock();
    }

private:
    Mutex* m_mutex = nullptr;
};

} // namespace velmor
