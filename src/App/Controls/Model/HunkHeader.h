#pragma once

#include "Foundation/RecordText.h"

#include <QString>

#include <optional>

namespace velmor {

// The header over one visible run of lines: the lines the run shows on each side and the
// declaration it sits in.
struct HunkHeader
{
    // Zero-based first lines; for an empty range, the index of the line after the gap.
    int LeftStart = 0;
    int LeftCount = 0;
    int RightStart = 0;
    int RightCount = 0;
    std::optional<QString> Context;

    // "@@ −10,7 +10,9 @@" (with U+2212 as the minus): one-based starts, except that an
    // empty range keeps its start as it is, so "5,0" means "after line 5".
    QString Ranges() const;
    // The ranges, and after two spaces the context when there is one.
    QString Text() const;

    bool operator==(const HunkHeader&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("HunkHeader"))
            .Add("LeftStart", LeftStart)
            .Add("LeftCount", LeftCount)
            .Add("RightStart", RightStart)
            .Add("RightCount", RightCount)
            .Add("Context", Context)
            .Text();
    }
};

} // namespace velmor
