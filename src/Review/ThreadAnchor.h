#pragma once

#include "Foundation/RecordText.h"
#include "Review/ThreadSide.h"

namespace velmor {

// Where a comment thread sits in a file. Lines are 0-based and inclusive; a negative
// start line marks a thread on the file as a whole.
struct ThreadAnchor
{
    QString Path;
    ThreadSide Side = ThreadSide::Right;
    int StartLine = 0;
    int EndLine = 0;

    bool IsFileLevel() const { return StartLine < 0; }

    bool operator==(const ThreadAnchor&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ThreadAnchor"))
            .Add("Path", Path).Add("Side", Side).Add("StartLine", StartLine).Add("EndLine", EndLine)
            .Add("IsFileLevel", IsFileLevel())
            .Text();
    }
};

} // namespace velmor
