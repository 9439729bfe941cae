#pragma once

#include "Foundation/TimePoint.h"

#include <QString>

#include <chrono>
#include <optional>

namespace velmor {

// Reads a Retry-After header: a number of seconds ("120"), or an HTTP date ("Wed, 21 Oct
// 2026 07:28:00 GMT", also the two obsolete forms), which counts from `now`; a date in
// the past asks for no wait. None when the value is neither.
std::optional<std::chrono::milliseconds> ParseRetryAfter(const QString& value, TimePoint now);

// Reads an HTTP date in any of its three forms.
std::optional<TimePoint> ParseHttpDate(const QString& text);

} // namespace velmor
