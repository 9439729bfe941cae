#include "Foundation/ThreadSafeAsyncMutex.h"

#include "Foundation/ThreadPoolRun.h"

#include "common/Await.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace velmor {
namespace {

struct Shared
{
    ThreadSafeAsyncMutex Mutex;
    // Guarded by Mutex only: a holder reads it, leaves its thread for the pool and back,
    // then writes it, so two holders at once lose an increment.
    int Counter = 0;
    std::atomic<int> Holders{0};
    std::atomic<int> MostHolders{0};
    std::atomic<int> ResumedElsewhere{0};
};

QCoro::Task<> IncrementAcrossAwait(Shared& shared)
{
    const std::thread::id waitedOn = std::this_thread::get_id();
    const ThreadSafeAsyncMutex::Lock lock = co_await shared.Mutex.LockAsync();
    if (std::this_thread::get_id() != waitedOn)
        ++shared.ResumedElsewhere;
    const int holders = ++shared.Holders;
    int most = shared.MostHolders.load();
    while (holders > most && !shared.MostHolders.compare_exchange_weak(most, holders)) {
    }
    const int read = shared.Counter;
    auto hop = [read] { return read + 1; };
    const int next = co_await RunOnThreadPoolAsync(std::move(hop), {});
    shared.Counter = next;
    --shared.Holders;
}

// Several coroutines at once on the calling thread, each taking the lock.
QCoro::Task<> IncrementConcurrently(Shared& shared, int coroutines)
{
    std::vector<QCoro::Task<>> running;
    for (int i = 0; i < coroutines; ++i)
        running.push_back(IncrementAcrossAwait(shared));
    for (QCoro::Task<>& task : running)
        co_await task;
}

TEST(ThreadSafeAsyncMutex, HoldersOnSeveralThreadsAndCoroutinesRunOneAtATimeEachResumedOnItsOwnThread)
{
    Shared shared;
    constexpr int threads = 4;
    constexpr int coroutinesPerThread = 5;
    constexpr int rounds = 4;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&shared] {
            for (int round = 0; round < rounds; ++round)
                test::Await(IncrementConcurrently(shared, coroutinesPerThread));
        });
    }
    // The test's own thread takes part as well.
    test::Await(IncrementConcurrently(shared, coroutinesPerThread));
    for (std::thread& worker : workers)
        worker.join();

    EXPECT_EQ(shared.Counter, threads * coroutinesPerThread * rounds + coroutinesPerThread);
    EXPECT_EQ(shared.MostHolders.load(), 1);
    EXPECT_EQ(shared.ResumedElsewhere.load(), 0);
    EXPECT_FALSE(shared.Mutex.IsLocked());
}

} // namespace
} // namespace velmor
