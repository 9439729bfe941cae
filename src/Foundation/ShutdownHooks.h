#pragma once

#include <cstdint>
#include <functional>

namespace velmor {

// Work that must happen when Velmor is ended by a termination signal (SIGTERM, SIGINT,
// SIGHUP), after every running child has been killed: removing a file that announces a
// running instance, for example. A command registers a hook for as long as it runs.
//
// Hooks run on the thread that handles the signal, not on the thread that registered
// them, while the rest of the program may still be running: a hook must be thread-safe,
// must not wait for the main thread, and should capture what it needs by value.
class ShutdownHooks
{
public:
    using Hook = std::function<void()>;

    // Keeps a hook registered until it is destroyed. Destroying it while its hook runs
    // waits for the hook to finish, so that what the hook uses outlives it.
    class Registration
    {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration();

    private:
        friend class ShutdownHooks;
        explicit Registration(std::uint64_t id)
            : m_id(id)
        {
        }
        std::uint64_t m_id = 0;
    };

    [[nodiscard]] static Registration Add(Hook hook);

    // Marks the program as ending (async-signal-safe). From then on a Registration that is
    // destroyed keeps its hook and waits for the end instead, so that a command finishing
    // on the main thread cannot take its hook away before the hooks run.
    static void BeginShutdown() noexcept;

    // Runs every registered hook once, the newest first; a hook that throws does not stop
    // the others. Hooks added afterwards run on the next call.
    static void RunAll() noexcept;
};

} // namespace velmor
