#pragma once

#include <QObject>

#include <coroutine>
#include <memory>

namespace velmor {

// Lets one coroutine sleep until something it watches may have changed, then look again:
//
//     Wakeup wakeup;
//     wakeup.WakeOn(reply, &QNetworkReply::finished);
//     std::stop_callback onStop(token, wakeup.Waker());
//     while (!reply->isFinished() && !token.stop_requested())
//         co_await wakeup.Wait();
//
// Wake-ups may come from any thread and any number of times; the resumption is posted to
// the event loop of the thread that made the Wakeup, so the waiter never runs inside the
// signal or callback that woke it and may destroy its sender.
class Wakeup
{
    struct State;

public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    // A callable that wakes the waiter; it stays safe to call after the Wakeup is gone.
    class Caller
    {
    public:
        explicit Caller(std::weak_ptr<State> state) : m_state(std::move(state)) {}
        void operator()() const;

    private:
        std::weak_ptr<State> m_state;
    };

    Caller Waker() const { return Caller(m_state); }
    void Wake() const { Waker()(); }

    // Wakes on every emission of the signal, until the Wakeup is gone.
    template <typename Sender, typename Signal>
    void WakeOn(const Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, Context(), [caller = Waker()] { caller(); });
    }

    struct Awaiter
    {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> waiter) const noexcept;
        void await_resume() const noexcept;
    };

    // Completes at the next wake-up, or at once when one came since the last wait.
    Awaiter Wait() const { return Awaiter{m_state}; }

private:
    QObject* Context() const;

    std::shared_ptr<State> m_state;
};

} // namespace velmor
