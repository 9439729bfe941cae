#pragma once

#include <memory>

namespace velmor {

// Tells a coroutine whether the object that started it still lives. A view model hands
// one to each of its coroutines, which checks it after every `co_await` before touching
// the view model again:
//
//     const LifetimeToken alive = Lifetime();
//     auto result = co_await LoadAsync(token);
//     if (!alive)
//         co_return;
//
// A default token is never alive. Tokens are cheap to copy and may be read on any thread.
class LifetimeToken
{
public:
    LifetimeToken() = default;

    bool IsAlive() const { return !m_alive.expired(); }
    explicit operator bool() const { return IsAlive(); }

private:
    friend class LifetimeSource;
    explicit LifetimeToken(std::weak_ptr<const char> alive) : m_alive(std::move(alive)) {}

    std::weak_ptr<const char> m_alive;
};

// The owner's side: alive from construction until End() or destruction.
class LifetimeSource
{
public:
    LifetimeSource() : m_alive(std::make_shared<const char>('\0')) {}
    LifetimeSource(const LifetimeSource&) = delete;
    LifetimeSource& operator=(const LifetimeSource&) = delete;

    LifetimeToken Token() const { return LifetimeToken(m_alive); }
    bool IsAlive() const { return m_alive != nullptr; }
    void End() { m_alive.reset(); }

private:
    std::shared_ptr<const char> m_alive;
};

} // namespace velmor
