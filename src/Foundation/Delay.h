#pragma once

#include "Foundation/TimeProvider.h"

#include <QCoroTask>

#include <chrono>
#include <stop_token>

namespace velmor {

// Waits `delay` of the given clock (so tests move it with a ManualTimeProvider), then
// resumes on the calling thread's event loop. A zero or negative delay resumes on the
// next turn of the loop. A stop request ends the wait early with
// OperationCanceledException. The clock must outlive the wait.
QCoro::Task<> DelayAsync(TimeProvider* time, std::chrono::milliseconds delay, std::stop_token stopToken);

} // namespace velmor
