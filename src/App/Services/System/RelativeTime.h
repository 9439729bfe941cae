#pragma once

#include "Foundation/TimePoint.h"

namespace velmor {

// The short age shown beside an item in lists and cards: "now", minutes ("5m"), hours
// ("3h"), days ("6d"), and past a week the date ("5 Mar", with the year when it is not
// the current one).
class RelativeTime
{
public:
    // Depends only on its arguments and the default QLocale's month names. A time in the
    // future is "now"; the date is the day on `now`'s clock (its UTC offset).
    static QString Format(const TimePoint& time, const TimePoint& now);
};

} // namespace velmor
