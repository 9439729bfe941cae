#pragma once

#include "App/Agents/ContextLine.h"

#include <vector>

namespace velmor {

// One unified hunk of a changed file, with 1-based starts (a start stays 1-based when its
// count is 0: the line in front of which the other side's lines stand).
struct ContextHunk
{
    int OldStart = 0;
    int OldCount = 0;
    int NewStart = 0;
    int NewCount = 0;
    std::vector<ContextLine> Lines; // in display order

    bool operator==(const ContextHunk&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ContextHunk"))
            .Add("OldStart", OldStart).Add("OldCount", OldCount).Add("NewStart", NewStart).Add("NewCount", NewCount)
            .Add("Lines", Lines)
            .Text();
    }
};

} // namespace velmor
