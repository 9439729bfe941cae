/*
 * Timers run on the event loop of the thread that creates them: Change arms a single shot for the
 * due time, and each timeout arms the next one for the period before it calls the callback.
 */
#include "Foundation/SystemTimeProvider.h"

#include "Foundation/TimerInterval.h"

#include <QDateTime>
#include <QTimer>

namespace velmor {

namespace {

class QtTimer final : public ITimer
{
public:
    QtTimer(std::function<void()> callback, std::chrono::milliseconds dueTime, std::chrono::milliseconds period)
        : m_callback(std::move(callback))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { OnTimeout(); });
        m_timer.setTimerType(Qt::PreciseTimer);
        Change(dueTime, period);
    }

    void Change(std::chrono::milliseconds dueTime, std::chrono::milliseconds period) override
    {
        m_timer.stop();
        m_period = period;
        // A negative due time leaves the timer stopped; the stored period has no effect until a
        // later Change starts it.
        if (dueTime.count() < 0)
            return;
        m_timer.setSingleShot(true);
        m_timer.start(TimerInterval(dueTime));
    }

private:
    void OnTimeout()
    {
        // Armed again before the callback runs, so that a Change made inside the callback has the
        // last word. With a period of 0 or less the timer fires once.
        if (m_period.count() > 0)
            m_timer.start(TimerInterval(m_period));
        m_callback();
    }

    std::function<void()> m_callback;
    std::chrono::milliseconds m_period{0};
    QTimer m_timer;
};

} // namespace

TimePoint SystemTimeProvider::GetUtcNow() const
{
    return TimePoint::FromDateTime(QDateTime::currentDateTimeUtc());
}

std::unique_ptr<ITimer> SystemTimeProvider::CreateTimer(std::function<void()> callback,
                                                        std::chrono::milliseconds dueTime,
                                                        std::chrono::milliseconds period)
{
    return std::make_unique<QtTimer>(std::move(callback), dueTime, period);
}

TimeProvider& TimeProvider::System()
{
    static SystemTimeProvider provider;
    return provider;
}

} // namespace velmor
