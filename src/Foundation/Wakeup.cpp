/*
 * Posts each wake-up to the creating thread's event loop, where it sets a flag and resumes a
 * stored waiter. Callers and posted calls hold weak references, so late ones do nothing. Wake-ups
 * that arrive between waits merge into one flag.
 */
#include "Foundation/Wakeup.h"

#include <QMetaObject>

namespace velmor {

struct Wakeup::State
{
    // Receives the posted resumptions on the creating thread; deleted later, so that a
    // resumption running inside its event delivery never deletes it.
    QObject* context = new QObject();
    std::coroutine_handle<> waiter;
    bool woken = false;

    ~State() { context->deleteLater(); }
};

Wakeup::Wakeup()
    : m_state(std::make_shared<State>())
{
}

Wakeup::~Wakeup() = default;

QObject* Wakeup::Context() const
{
    return m_state->context;
}

void Wakeup::Caller::operator()() const
{
    const std::shared_ptr<State> state = m_state.lock();
    if (!state)
        return;
    QMetaObject::invokeMethod(
        state->context,
        [weak = m_state] {
            const std::shared_ptr<State> state = weak.lock();
            if (!state)
                return;
            state->woken = true;
            // Emptied before resuming, because the coroutine may wait again and store a new handle
            // inside resume().
            if (const std::coroutine_handle<> waiter = std::exchange(state->waiter, {}))
                waiter.resume();
        },
        Qt::QueuedConnection);
}

bool Wakeup::Awaiter::await_ready() const noexcept
{
    return std::exchange(state->woken, false);
}

void Wakeup::Awaiter::await_suspend(std::coroutine_handle<> waiter) const noexcept
{
    state->waiter = waiter;
}

void Wakeup::Awaiter::await_resume() const noexcept
{
    // The wake-up that resumed the waiter also set the flag, which would otherwise complete the
    // next wait at once.
    state->woken = false;
}

} // namespace velmor
