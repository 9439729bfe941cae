/*
 * Drives a runner that keeps a limited number of tasks in flight and hands over their results by
 * index. Each task waits at a gate which the test opens, so the order of endings is under the
 * test's control. The tasks record when they start, end or stop, and the take callback records the
 * results, which the tests then compare with the expected order.
 */
#include "Foundation/InOrderWindow.h"

#include "Foundation/OperationCanceledException.h"
#include "Foundation/Wakeup.h"
#include "common/Await.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace velmor {
namespace {

// Tasks that end when the test opens their gate (or fail when asked to), recording what
// happened to each index.
struct GatedTasks
{
    explicit GatedTasks(std::size_t count)
        : Open(count, false)
    {
        for (std::size_t i = 0; i < count; ++i)
            Gates.push_back(std::make_unique<Wakeup>());
    }

    void OpenGate(std::size_t index)
    {
        // The flag goes first because the woken task checks it again and would otherwise go back
        // to waiting.
        Open[index] = true;
        Gates[index]->Wake();
    }

    QCoro::Task<int> Run(std::size_t index, std::stop_token token)
    {
        Started.push_back(index);
        // A task that ended but whose result is not yet taken still counts. With four started and
        // none taken this gives 4, and starting a fifth after one was taken gives 5 - 1 = 4.
        MostInFlight = std::max(MostInFlight, Started.size() - Taken.size());
        const Wakeup& gate = *Gates[index];
        const std::stop_callback onStop(token, gate.Waker());
        while (!Open[index] && !token.stop_requested())
            co_await gate.Wait();
        Ended.push_back(index);
        // An open gate wins over a stop request, so a task counts as stopped only if it was still
        // closed.
        if (!Open[index]) {
            Stopped.push_back(index);
            throw OperationCanceledException();
        }
        if (Failing.contains(index))
            throw std::runtime_error("task " + std::to_string(index) + " failed");
        co_return static_cast<int>(index) * 10;
    }

    std::vector<std::unique_ptr<Wakeup>> Gates;
    std::vector<bool> Open;
    std::set<std::size_t> Failing;
    std::vector<std::size_t> Started;
    std::vector<std::size_t> Ended;
    std::vector<std::size_t> Stopped;
    std::vector<std::pair<std::size_t, int>> Taken;
    std::size_t MostInFlight = 0;
};

QCoro::Task<void> RunAll(GatedTasks& tasks, std::size_t window, std::stop_token stop)
{
    auto start = [&tasks](std::size_t index, std::stop_token token) { return tasks.Run(index, token); };
    auto take = [&tasks](std::size_t index, int result) { tasks.Taken.emplace_back(index, result); };
    return RunInOrderAsync(tasks.Gates.size(), window, start, take, stop);
}

TEST(InOrderWindow, ResultsComeInIndexOrderWhateverOrderTheTasksEndIn)
{
    GatedTasks tasks(10);
    QCoro::Task<void> run = RunAll(tasks, 4, {});
    EXPECT_EQ(tasks.Started, (std::vector<std::size_t>{0, 1, 2, 3}));
    // Counts from 9 down to 0. Gates of tasks not yet started are opened too, so those run through
    // without waiting.
    for (std::size_t i = 10; i-- > 0;)
        tasks.OpenGate(i);
    Await(std::move(run));

    EXPECT_EQ(std::vector<std::size_t>(tasks.Ended.begin(), tasks.Ended.begin() + 4), (std::vector<std::size_t>{3, 2, 1, 0}));
    std::vector<std::pair<std::size_t, int>> expected;
    for (std::size_t i = 0; i < 10; ++i)
        expected.emplace_back(i, static_cast<int>(i) * 10);
    EXPECT_EQ(tasks.Taken, expected);
    EXPECT_EQ(tasks.MostInFlight, 4U);
}

TEST(InOrderWindow, TheFirstFailureInIndexOrderStopsTheTasksInFlightAndEndsTheRun)
{
    GatedTasks tasks(10);
    tasks.Failing = {2, 3};
    QCoro::Task<void> run = RunAll(tasks, 4, {});
    // Task 3 fails before task 2 does, yet the failure of 2 must be the one reported.
    for (std::size_t i : {3, 0, 1, 2})
        tasks.OpenGate(i);
    try {
        Await(std::move(run));
        FAIL() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "task 2 failed");
    }
    EXPECT_EQ(tasks.Taken, (std::vector<std::pair<std::size_t, int>>{{0, 0}, {1, 10}}));
    // Taking 0 and 1 makes room for 4 and 5. Index 2 is never taken, so 6 doesn't start.
    EXPECT_EQ(tasks.Started, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(std::set<std::size_t>(tasks.Stopped.begin(), tasks.Stopped.end()), (std::set<std::size_t>{4, 5}));
}

TEST(InOrderWindow, TheCallersStopRequestReachesEveryTaskInFlight)
{
    GatedTasks tasks(10);
    std::stop_source stop;
    QCoro::Task<void> run = RunAll(tasks, 4, stop.get_token());
    stop.request_stop();
    // No gate is opened here, so only the stop request can end the tasks.
    EXPECT_THROW(Await(std::move(run)), OperationCanceledException);
    EXPECT_TRUE(tasks.Taken.empty());
    EXPECT_EQ(std::set<std::size_t>(tasks.Stopped.begin(), tasks.Stopped.end()), (std::set<std::size_t>{0, 1, 2, 3}));
}

} // namespace
} // namespace velmor
