#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QPromise>

#include <functional>
#include <memory>
#include <vector>

namespace velmor::test {

// Holds background runs between their work and their result: a run asks `Gate()` for a
// future when it starts and waits for it before it applies its result. While holding, each
// run gets a future that `Release` finishes; otherwise one that is finished already.
class HeldRuns
{
public:
    std::function<QFuture<void>()> Gate() const
    {
        return [state = m_state] {
            if (!state->Holding)
                return QtFuture::makeReadyFuture();
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            state->Held.push_back(promise);
            return promise->future();
        };
    }

    void Hold() { m_state->Holding = true; }
    bool Holding() const { return m_state->Holding; }
    int HeldCount() const { return static_cast<int>(m_state->Held.size()); }

    // Ends the hold and lets the held runs go newest first; after each, runs events until
    // `ended` (a count of finished runs) has gone up, so that each run applies or drops its
    // result before the next. False when a run did not finish within 30 seconds.
    bool Release(const std::function<int()>& ended)
    {
        m_state->Holding = false;
        std::vector<std::shared_ptr<QPromise<void>>> held = std::exchange(m_state->Held, {});
        const QDeadlineTimer deadline(30'000);
        for (auto promise = held.rbegin(); promise != held.rend(); ++promise) {
            const int before = ended();
            (*promise)->finish();
            while (ended() == before) {
                if (deadline.hasExpired())
                    return false;
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
        }
        return true;
    }

private:
    struct State
    {
        bool Holding = false;
        std::vector<std::shared_ptr<QPromise<void>>> Held;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace velmor::test
