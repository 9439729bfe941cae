/*
 * Formats a run's line ranges and optional context as header text.
 */
#include "App/Controls/Model/HunkHeader.h"

namespace velmor {
namespace {

QString Range(int start, int count)
{
    // Start 9 with count 7 gives "10,7"; an empty range at the top gives "0,0".
    return QString::number(count == 0 ? start : start + 1) + QLatin1Char(',') + QString::number(count);
}

} // namespace

QString HunkHeader::Ranges() const
{
    return QStringLiteral("@@ \u2212") + Range(LeftStart, LeftCount) + QStringLiteral(" +") + Range(RightStart, RightCount)
        + QStringLiteral(" @@");
}

QString HunkHeader::Text() const
{
    return Context ? Ranges() + QStringLiteral("  ") + *Context : Ranges();
}

} // namespace velmor
