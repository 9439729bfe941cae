#include "Foundation/AsyncMutex.h"

namespace velmor {

bool AsyncMutex::Awaiter::await_ready() noexcept
{
    if (mutex.m_locked)
        return false;
    mutex.m_locked = true;
    return true;
}

QCoro::Task<AsyncMutex::Lock> AsyncMutex::LockAsync()
{
    co_await Awaiter{*this};
    co_return Lock(this);
}

void AsyncMutex::Unlock()
{
    if (m_waiters.empty()) {
        m_locked = false;
        return;
    }
    // Ownership passes straight to the next waiter; the lock stays taken.
    const auto next = m_waiters.front();
    m_waiters.pop_front();
    next.resume();
}

} // namespace velmor
