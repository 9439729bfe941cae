#pragma once

#include "Foundation/TimeProvider.h"

#include <QCoroTask>

#include <chrono>
#include <stop_token>

namespace velmor {

// Waits `delay` on the time provider's clock. Ends with OperationCanceledException when
// the token stops first.
QCoro::Task<void> DelayAsync(TimeProvider& time, std::chrono::milliseconds delay, std::stop_token token);

} // namespace velmor
