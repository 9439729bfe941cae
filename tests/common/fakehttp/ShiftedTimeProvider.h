#pragma once

#include "Foundation/TimeProvider.h"

#include <chrono>

namespace velmor::test {

// A real clock that reads `start` when it is made and runs on from there in real time;
// its timers are the system's. Lets a test or a script fix "now" (for Retry-After dates,
// rate-limit resets) while waits still pass for real.
class ShiftedTimeProvider final : public TimeProvider
{
public:
    explicit ShiftedTimeProvider(TimePoint start);

    TimePoint GetUtcNow() const override;
    std::unique_ptr<ITimer> CreateTimer(std::function<void()> callback, std::chrono::milliseconds dueTime,
                                        std::chrono::milliseconds period) override;

private:
    TimePoint m_start;
    std::chrono::steady_clock::time_point m_startedAt;
};

} // namespace velmor::test
