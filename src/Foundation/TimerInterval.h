#pragma once

#include <chrono>
#include <limits>

namespace velmor {

// The longest interval a QTimer holds: Qt 6.4 keeps intervals as a signed 32-bit count of
// milliseconds (about 24.8 days), and a longer one wraps round to fire at once or never.
inline constexpr std::chrono::milliseconds LongestTimerInterval{std::numeric_limits<int>::max()};

// `interval` made safe to hand to a QTimer: negative ones become zero and longer ones
// than it holds become the longest it does. A wait cut short this way ends late by weeks
// rather than early, and every such wait in Velmor has a shorter limit of its own.
constexpr std::chrono::milliseconds TimerInterval(std::chrono::milliseconds interval)
{
    if (interval.count() < 0)
        return std::chrono::milliseconds(0);
    return interval < LongestTimerInterval ? interval : LongestTimerInterval;
}

} // namespace velmor
