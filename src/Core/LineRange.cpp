/*
 * Checks start before count, so LineRange(-1, -1) reports "start"; zero passes for both.
 */
#include "Core/LineRange.h"

#include "Foundation/ArgumentException.h"

namespace velmor {

LineRange::LineRange(int start, int count)
    : Start(start)
    , Count(count)
{
    if (start < 0)
        throw ArgumentOutOfRangeException(QStringLiteral("start"));
    if (count < 0)
        throw ArgumentOutOfRangeException(QStringLiteral("count"));
}

} // namespace velmor
