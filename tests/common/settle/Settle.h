#pragma once

#include <QDeadlineTimer>

namespace velmor::test {

// Runs the event loop until nothing is left to do: posted events (deferred deletions
// too), due timers, and work on the global thread pool, whose results come back as
// events. Returns false when work is still going on at the deadline.
bool Settle(QDeadlineTimer deadline = QDeadlineTimer(30'000));

} // namespace velmor::test
