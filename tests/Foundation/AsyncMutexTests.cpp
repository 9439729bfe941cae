/*
 * Three coroutines contend for one mutex, each holding it across a timer wait, and a shared log
 * shows whether their holds overlap. A second group checks that exceptions thrown inside a task
 * surface from the helper that runs it.
 */
#include "Foundation/AsyncMutex.h"

#include "common/Await.h"

#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace velmor {
namespace {

QCoro::Task<void> HoldAcrossAwait(AsyncMutex& mutex, QStringList& log, QString name)
{
    auto lock = co_await mutex.LockAsync();
    log.append(name + " in");
    QTimer timer;
    timer.start(1ms);
    co_await timer;
    log.append(name + " out");
}

QCoro::Task<void> RunThree(AsyncMutex& mutex, QStringList& log)
{
    // QCoro tasks start running when called, so b and c already queue while a holds the lock.
    auto a = HoldAcrossAwait(mutex, log, "a");
    auto b = HoldAcrossAwait(mutex, log, "b");
    auto c = HoldAcrossAwait(mutex, log, "c");
    co_await a;
    co_await b;
    co_await c;
}

TEST(AsyncMutex, SerialisesHoldersInArrivalOrder)
{
    AsyncMutex mutex;
    QStringList log;
    test::Await(RunThree(mutex, log));
    EXPECT_EQ(log, (QStringList{"a in", "a out", "b in", "b out", "c in", "c out"}));
    EXPECT_FALSE(mutex.IsLocked());
}

} // namespace
} // namespace velmor

namespace velmor {
namespace {

QCoro::Task<int> FailAfterAwait()
{
    QTimer timer;
    timer.start(1ms);
    co_await timer;
    throw std::runtime_error("late failure");
}

QCoro::Task<int> FailAtOnce()
{
    throw std::runtime_error("early failure");
    // Unreachable, but this keyword makes the function a coroutine; without it the throw would
    // escape the call before Await had a task.
    co_return 0;
}

TEST(Await, RethrowsFailuresOfTheAwaitedTask)
{
    EXPECT_THROW(test::Await(FailAfterAwait()), std::runtime_error);
    EXPECT_THROW(test::Await(FailAtOnce()), std::runtime_error);
}

} // namespace
} // namespace velmor
