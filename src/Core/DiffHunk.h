#pragma once

#include "Core/LineRange.h"

namespace velmor {

// The two line ranges of one change: the left lines it removes, the right lines it adds.
struct DiffHunk
{
    LineRange Left;
    LineRange Right;

    bool operator==(const DiffHunk&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("DiffHunk")).Add("Left", Left).Add("Right", Right).Text(); }
};

} // namespace velmor
