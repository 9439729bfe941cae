#pragma once

#include <sys/types.h>

namespace velmor {

// The process groups of every child Velmor is running, so that a termination signal can
// end them all before the program goes. Kept in a fixed table of atomics: `KillAll` is
// safe inside a signal handler, and `Add`/`Remove` are safe from any thread.
class RunningProcessGroups
{
public:
    // Remembers a running group. When the table is full the group goes unremembered; its
    // leader still dies with Velmor through its parent-death signal.
    static void Add(pid_t groupId) noexcept;
    static void Remove(pid_t groupId) noexcept;
    // Sends SIGKILL to every remembered group. Async-signal-safe.
    static void KillAll() noexcept;
    // How many groups are remembered now (for tests and diagnostics).
    static int Count() noexcept;
};

} // namespace velmor
