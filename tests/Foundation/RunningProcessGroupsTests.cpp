// The table of running process groups is read inside the termination signal's handler,
// which may interrupt a thread anywhere, also inside malloc: reading it must not allocate.
#include "Foundation/RunningProcessGroups.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};

} // namespace

// This test binary's allocations, counted while a test asks for it.
void* operator new(std::size_t size)
{
    if (g_counting.load())
        g_allocations.fetch_add(1);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace velmor {
namespace {

// The first use in this process is the handler's own: nothing started a child before.
TEST(RunningProcessGroupsTest, KillingAllAllocatesNothingAlsoOnFirstUse)
{
    g_counting.store(true);
    RunningProcessGroups::KillAll();
    g_counting.store(false);
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(RunningProcessGroups::Count(), 0);
}

} // namespace
} // namespace velmor
