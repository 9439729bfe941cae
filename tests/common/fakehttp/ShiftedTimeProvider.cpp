/*
 * Adds the steady time since construction to a fixed start, so changes to the system clock do not
 * move it: started at 10:00:00, it reads 10:00:02.5 after 2.5 seconds.
 */
#include "fakehttp/ShiftedTimeProvider.h"

namespace velmor::test {

ShiftedTimeProvider::ShiftedTimeProvider(TimePoint start)
    : m_start(start)
    , m_startedAt(std::chrono::steady_clock::now())
{
}

TimePoint ShiftedTimeProvider::GetUtcNow() const
{
    const auto elapsed = std::chrono::steady_clock::now() - m_startedAt;
    return m_start + std::chrono::duration_cast<TimePoint::Ticks>(elapsed);
}

std::unique_ptr<ITimer> ShiftedTimeProvider::CreateTimer(std::function<void()> callback, std::chrono::milliseconds dueTime,
                                                         std::chrono::milliseconds period)
{
    // Timers take spans rather than clock readings, so the shift does not concern them.
    return TimeProvider::System().CreateTimer(std::move(callback), dueTime, period);
}

} // namespace velmor::test
