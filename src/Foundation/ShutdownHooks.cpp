#include "Foundation/ShutdownHooks.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <unistd.h>

namespace velmor {

namespace {

struct HookTable
{
    std::mutex Mutex;
    std::condition_variable HookFinished;
    std::map<std::uint64_t, ShutdownHooks::Hook> Hooks; // by registration order
    std::uint64_t NextId = 1;
    std::uint64_t Running = 0; // the id of the hook running now, if any
};

// Never destroyed: a signal may arrive while static objects are being torn down.
HookTable& Table()
{
    static auto* table = new HookTable;
    return *table;
}

std::atomic<bool> g_shuttingDown{false};

void Unregister(std::uint64_t id)
{
    if (id == 0)
        return;
    if (g_shuttingDown.load()) {
        for (;;)
            ::pause(); // the thread running the hooks ends the program
    }
    HookTable& table = Table();
    std::unique_lock lock(table.Mutex);
    table.Hooks.erase(id);
    table.HookFinished.wait(lock, [&] { return table.Running != id; });
}

} // namespace

ShutdownHooks::Registration::Registration(Registration&& other) noexcept
    : m_id(std::exchange(other.m_id, 0))
{
}

ShutdownHooks::Registration& ShutdownHooks::Registration::operator=(Registration&& other) noexcept
{
    if (this != &other) {
        Unregister(m_id);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

ShutdownHooks::Registration::~Registration()
{
    Unregister(m_id);
}

void ShutdownHooks::BeginShutdown() noexcept
{
    g_shuttingDown.store(true);
}

ShutdownHooks::Registration ShutdownHooks::Add(Hook hook)
{
    HookTable& table = Table();
    const std::lock_guard lock(table.Mutex);
    const std::uint64_t id = table.NextId++;
    table.Hooks.emplace(id, std::move(hook));
    return Registration(id);
}

void ShutdownHooks::RunAll() noexcept
{
    HookTable& table = Table();
    for (;;) {
        Hook hook;
        {
            const std::lock_guard lock(table.Mutex);
            if (table.Hooks.empty())
                return;
            auto newest = std::prev(table.Hooks.end());
            table.Running = newest->first;
            hook = std::move(newest->second);
            table.Hooks.erase(newest);
        }
        try {
            hook();
        } catch (...) {
            // The program is ending; the other hooks still deserve their turn.
        }
        {
            const std::lock_guard lock(table.Mutex);
            table.Running = 0;
        }
        table.HookFinished.notify_all();
    }
}

} // namespace velmor
