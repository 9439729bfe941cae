/*
 * Declares the time source that TimeProvider::System() returns; the caller of CreateTimer owns the
 * timer, and destroying it ends its timeouts.
 */
#pragma once

#include "Foundation/TimeProvider.h"

namespace velmor {

// The wall clock and QTimer-based timers.
class SystemTimeProvider final : public TimeProvider
{
public:
    TimePoint GetUtcNow() const override;
    std::unique_ptr<ITimer> CreateTimer(std::function<void()> callback,
                                        std::chrono::milliseconds dueTime,
                                        std::chrono::milliseconds period) override;
};

} // namespace velmor
