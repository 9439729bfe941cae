#pragma once

#include "Foundation/RecordText.h"

namespace velmor {

// Zero-based line indices [Start, Start + Count). An empty range still has a position:
// the place between lines Start - 1 and Start.
struct LineRange
{
    int Start = 0;
    int Count = 0;

    constexpr LineRange() = default;
    // Fails with ArgumentOutOfRangeException ("start" or "count") for negative values.
    LineRange(int start, int count);

    constexpr int End() const { return Start + Count; }
    constexpr bool IsEmpty() const { return Count == 0; }
    constexpr bool Contains(int line) const { return line >= Start && line < End(); }

    bool operator==(const LineRange&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("LineRange")).Add("Start", Start).Add("Count", Count).Add("End", End()).Add("IsEmpty", IsEmpty()).Text();
    }
};

} // namespace velmor
