/*
 * Computes a gutter's column widths from the font, the line count and the mode.
 */
#include "App/Controls/Model/GutterGeometry.h"

#include <algorithm>
#include <cmath>

namespace velmor {

GutterGeometry GutterGeometry::Measure(double zeroAdvance, int largestLineCount, bool hasRows, DiffLayout layout, DiffStagingMode mode)
{
    GutterGeometry geometry;
    geometry.Pick = mode == DiffStagingMode::None ? 0 : PickWidth;
    geometry.Columns = layout == DiffLayout::Unified ? 2 : 1;
    const int digits = hasRows ? Digits(largestLineCount) : 1;
    // With a zero advance of 8, 12345 lines need 8 * 5 + 12 = 52 pixels; 80 lines count as three
    // digits, 36 pixels, and get the minimum 46.
    geometry.NumberWidth = std::max(MinNumberWidth, zeroAdvance * std::max(MinDigits, digits) + NumberPadding);
    return geometry;
}

int GutterGeometry::Digits(int count)
{
    int digits = 1;
    // Negative counts are treated as 0, giving one digit.
    for (int rest = std::max(count, 0); rest >= 10; rest /= 10)
        ++digits;
    return digits;
}

int GutterGeometry::Width() const
{
    return static_cast<int>(std::ceil(SignLeft() + SignWidth));
}

} // namespace velmor
