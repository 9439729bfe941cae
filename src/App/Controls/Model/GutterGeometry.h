#pragma once

#include "App/Controls/Model/DiffStagingMode.h"
#include "App/Settings/DiffLayout.h"

namespace velmor {

// The columns of a diff pane's gutter, left to right: the pick boxes (only while lines
// can be staged), one number column (two in the unified layout: old and new) and the sign.
// Pixels; the number columns are as wide as the widest line number needs.
struct GutterGeometry
{
    static constexpr int PickWidth = 20;
    static constexpr int SignWidth = 18;
    static constexpr double MinNumberWidth = 46;
    // Room beside the digits; numbers end this far left of their column's right edge.
    static constexpr double NumberPadding = 12;
    static constexpr double NumberInset = 6;
    // Numbers get room for at least this many digits.
    static constexpr int MinDigits = 3;

    int Pick = 0;
    int Columns = 1;
    double NumberWidth = MinNumberWidth;

    // `zeroAdvance` is the advance of "0" in the code font; `largestLineCount` the larger
    // line count of the two sides (none without rows).
    static GutterGeometry Measure(double zeroAdvance, int largestLineCount, bool hasRows, DiffLayout layout, DiffStagingMode mode);
    // Decimal digits of a count (1 for 0).
    static int Digits(int count);

    // Where the sign column starts.
    double SignLeft() const { return Pick + Columns * NumberWidth; }
    // The whole width, rounded up to whole pixels.
    int Width() const;
    // The right edge of number column 0 or 1.
    double NumberRight(int column) const { return Pick + (column + 1) * NumberWidth; }

    bool operator==(const GutterGeometry&) const = default;
};

} // namespace velmor
