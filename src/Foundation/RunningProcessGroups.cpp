#include "Foundation/RunningProcessGroups.h"

#include <array>
#include <atomic>
#include <csignal>

namespace velmor {

namespace {

// Far more than Velmor ever runs at once (one object reader per open repository plus a
// few git runs each).
constexpr int Capacity = 1024;

static_assert(std::atomic<pid_t>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

// Zero marks a free slot. Filled with zeros before the program starts and trivially
// destructible, so a signal during exit still finds it. Made on first use, its allocation
// could run inside the termination handler while the interrupted thread held malloc's
// lock: a window ended before it had started any child hung for good.
constinit std::array<std::atomic<pid_t>, Capacity> g_slots{};

std::array<std::atomic<pid_t>, Capacity>& Slots()
{
    return g_slots;
}

} // namespace

void RunningProcessGroups::Add(pid_t groupId) noexcept
{
    if (groupId <= 0)
        return;
    for (std::atomic<pid_t>& slot : Slots()) {
        pid_t expected = 0;
        if (slot.compare_exchange_strong(expected, groupId))
            return;
    }
}

void RunningProcessGroups::Remove(pid_t groupId) noexcept
{
    if (groupId <= 0)
        return;
    for (std::atomic<pid_t>& slot : Slots()) {
        pid_t expected = groupId;
        if (slot.compare_exchange_strong(expected, 0))
            return;
    }
}

void RunningProcessGroups::KillAll() noexcept
{
    for (std::atomic<pid_t>& slot : Slots()) {
        const pid_t groupId = slot.load();
        // A leader that has not made its group yet is killed on its own.
        if (groupId > 0 && ::kill(-groupId, SIGKILL) != 0)
            ::kill(groupId, SIGKILL);
    }
}

int RunningProcessGroups::Count() noexcept
{
    int count = 0;
    for (const std::atomic<pid_t>& slot : Slots())
        count += slot.load() > 0 ? 1 : 0;
    return count;
}

} // namespace velmor
