/*
 * Keeps one process-wide atomic count, raised by each Scope's constructor and lowered by its
 * destructor, on whichever thread.
 */
#include "Foundation/WorkInFlight.h"

#include <atomic>

namespace velmor {

namespace {

std::atomic<int>& Counter()
{
    static std::atomic<int> counter{0};
    return counter;
}

} // namespace

int WorkInFlight::Count()
{
    return Counter().load();
}

WorkInFlight::Scope::Scope()
{
    Counter().fetch_add(1);
}

WorkInFlight::Scope::~Scope()
{
    Counter().fetch_sub(1);
}

} // namespace velmor
