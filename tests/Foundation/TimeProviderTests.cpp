/*
 * Drives timers on a hand-moved clock, where callbacks run inside Advance, and one timer on the
 * real clock, which needs a running event loop. Timers live as long as the handle CreateTimer
 * returns.
 */
#include "Foundation/ManualTimeProvider.h"
#include "Foundation/SystemTimeProvider.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace velmor {
namespace {

TEST(ManualTimeProvider, FiresDueTimersInOrderOfDueTime)
{
    ManualTimeProvider time;
    const TimePoint start = time.GetUtcNow();
    std::vector<QString> fired;
    // A tick is 100 ns, so 10,000 ticks make a millisecond. A period of 0 ms fires once.
    auto late = time.CreateTimer([&] { fired.push_back("late@" + QString::number((time.GetUtcNow() - start).count() / 10'000)); }, 300ms, 0ms);
    auto periodic = time.CreateTimer([&] { fired.push_back("tick@" + QString::number((time.GetUtcNow() - start).count() / 10'000)); }, 100ms, 100ms);

    // The clock stands at each timer's due time while its callback runs, not at 350 ms, hence the
    // exact labels.
    time.Advance(350ms);
    EXPECT_EQ(fired, (std::vector<QString>{"tick@100", "tick@200", "late@300", "tick@300"}));
    EXPECT_EQ(time.GetUtcNow() - start, TimePoint::Ticks(350ms));
    EXPECT_EQ(time.ActiveTimerCount(), 1);

    periodic.reset();
    fired.clear();
    time.Advance(1000ms);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(time.ActiveTimerCount(), 0);
}

TEST(ManualTimeProvider, ChangeRestartsAndStops)
{
    ManualTimeProvider time;
    int count = 0;
    auto timer = time.CreateTimer([&] { ++count; }, 100ms, 0ms);
    time.Advance(50ms);
    // The first due time was 100 ms; restarting at 50 ms moves it to 150 ms, so nothing has fired
    // at 110 ms.
    timer->Change(100ms, 0ms); // due again 100 ms from now
    time.Advance(60ms);
    EXPECT_EQ(count, 0);
    time.Advance(40ms);
    EXPECT_EQ(count, 1);
    // A negative due time stops the timer.
    timer->Change(-1ms, 0ms);
    time.Advance(1000ms);
    EXPECT_EQ(count, 1);
}

TEST(SystemTimeProvider, OneShotTimerFiresOnTheEventLoop)
{
    QEventLoop loop;
    bool fired = false;
    auto timer = TimeProvider::System().CreateTimer([&] { fired = true; loop.quit(); }, 1ms, 0ms);
    // Ends the loop after five seconds, so a timer that never fires fails the test instead of
    // hanging it.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(fired);
}

} // namespace
} // namespace velmor
