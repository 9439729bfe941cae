#pragma once

#include "Foundation/TimeProvider.h"

#include <memory>
#include <vector>

namespace velmor {

// A clock that moves only when told to. `Advance` fires every timer that falls due in
// order of due time, on the calling thread. Used by tests and by the probe.
class ManualTimeProvider final : public TimeProvider
{
public:
    explicit ManualTimeProvider(TimePoint start = TimePoint::FromUnixSeconds(1'800'000'000));
    ~ManualTimeProvider() override;

    TimePoint GetUtcNow() const override { return m_now; }
    std::unique_ptr<ITimer> CreateTimer(std::function<void()> callback,
                                        std::chrono::milliseconds dueTime,
                                        std::chrono::milliseconds period) override;

    void Advance(std::chrono::milliseconds delta);
    void SetUtcNow(TimePoint now) { m_now = now; }

    // Timers that are still running.
    int ActiveTimerCount() const;

private:
    struct Entry;
    class ManualTimer;

    TimePoint m_now;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

} // namespace velmor
