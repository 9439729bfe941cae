#pragma once

#include <QString>

namespace velmor {

// "." or "..": a path segment that, once an address is resolved, stays where it is or
// climbs one level up instead of naming something. Give it the segment as decoded, so
// that "%2e%2e" counts too.
inline bool IsDotSegment(const QString& segment)
{
    return segment == QLatin1String(".") || segment == QLatin1String("..");
}

} // namespace velmor
