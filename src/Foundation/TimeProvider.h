#pragma once

#include "Foundation/TimePoint.h"

#include <chrono>
#include <functional>
#include <memory>

namespace velmor {

// A timer made by a TimeProvider. Destroying it stops it; no callback runs afterwards.
class ITimer
{
public:
    virtual ~ITimer() = default;

    // Restarts the timer: first tick after `dueTime`, then every `period` (zero: once).
    // A negative `dueTime` stops it.
    virtual void Change(std::chrono::milliseconds dueTime, std::chrono::milliseconds period) = 0;
};

// The one source of "now" and of timers in Velmor's logic, so that tests can drive time
// by hand. Logic never reads the clock directly.
class TimeProvider
{
public:
    virtual ~TimeProvider() = default;

    virtual TimePoint GetUtcNow() const = 0;

    // The system implementation calls `callback` on the event loop of the thread that
    // created the timer; subscribers must not assume more than "some thread".
    virtual std::unique_ptr<ITimer> CreateTimer(std::function<void()> callback,
                                                std::chrono::milliseconds dueTime,
                                                std::chrono::milliseconds period) = 0;

    // The process-wide system clock and Qt timers.
    static TimeProvider& System();
};

} // namespace velmor
