#pragma once

#include <QDeadlineTimer>

namespace velmor::test {

// Runs the event loop until nothing is left to do: posted events (deferred deletions
// too), due timers, work on the global thread pool, whose results come back as events,
// and the git runs, object reads and pooled work that coroutines await (WorkInFlight). Returns false when work is still going on at the deadline.
bool Settle(QDeadlineTimer deadline = QDeadlineTimer(30'000));

} // namespace velmor::test
