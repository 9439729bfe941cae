/*
 * Simulates timers by keeping shared entries that Advance fires as it moves the clock. CreateTimer
 * puts an entry in the list and gives the caller a timer holding the same entry, which Change
 * arms. Once the timer is destroyed only the list holds the entry, and the next pass of Advance
 * drops it. Timers refer back to the provider, so it must outlive any call to Change.
 */
#include "Foundation/ManualTimeProvider.h"

#include <algorithm>

namespace velmor {

struct ManualTimeProvider::Entry
{
    std::function<void()> callback;
    TimePoint due;
    std::chrono::milliseconds period{0};
    bool active = false;
};

class ManualTimeProvider::ManualTimer final : public ITimer
{
public:
    ManualTimer(ManualTimeProvider& owner, std::shared_ptr<Entry> entry)
        : m_owner(owner)
        , m_entry(std::move(entry))
    {
    }
    ~ManualTimer() override { m_entry->active = false; }

    void Change(std::chrono::milliseconds dueTime, std::chrono::milliseconds period) override
    {
        // A negative due time stops the timer; zero makes it due at once, but it fires only in
        // Advance.
        m_entry->active = dueTime.count() >= 0;
        m_entry->period = period;
        m_entry->due = m_owner.m_now + dueTime;
    }

private:
    ManualTimeProvider& m_owner;
    std::shared_ptr<Entry> m_entry;
};

ManualTimeProvider::ManualTimeProvider(TimePoint start)
    : m_now(start)
{
}

ManualTimeProvider::~ManualTimeProvider() = default;

std::unique_ptr<ITimer> ManualTimeProvider::CreateTimer(std::function<void()> callback,
                                                        std::chrono::milliseconds dueTime,
                                                        std::chrono::milliseconds period)
{
    auto entry = std::make_shared<Entry>();
    entry->callback = std::move(callback);
    m_entries.push_back(entry);
    auto timer = std::make_unique<ManualTimer>(*this, entry);
    timer->Change(dueTime, period);
    return timer;
}

void ManualTimeProvider::Advance(std::chrono::milliseconds delta)
{
    const TimePoint end = m_now + delta;
    for (;;) {
        std::erase_if(m_entries, [](const auto& entry) { return entry.use_count() == 1; });
        std::shared_ptr<Entry> next;
        for (const auto& entry : m_entries) {
            // The strict comparison lets timers due at the same moment fire in creation order.
            if (entry->active && entry->due <= end && (!next || entry->due < next->due))
                next = entry;
        }
        if (!next)
            break;
        // An entry can be overdue after SetUtcNow, and the clock must not step back to it.
        m_now = std::max(m_now, next->due);
        // Rearmed before the callback runs, so a Change made inside it prevails. With due time and
        // period 10, advancing by 25 fires at 10 and 20.
        if (next->period.count() > 0)
            next->due = m_now + next->period;
        else
            next->active = false;
        auto callback = next->callback;
        callback();
    }
    m_now = end;
}

int ManualTimeProvider::ActiveTimerCount() const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [](const auto& entry) { return entry->active && entry.use_count() > 1; }));
}

} // namespace velmor
