#pragma once

#include "App/Agents/ContextComment.h"

#include <optional>
#include <vector>

namespace velmor {

// A discussion thread of the pull request. Threads on the whole pull request have no
// path, side or lines; lines are 1-based, 0 for a thread on a whole file.
struct ContextThread
{
    std::optional<QString> Path;
    std::optional<QString> Side; // "right" or "left"
    std::optional<int> StartLine;
    std::optional<int> EndLine;
    QString Status; // the lower-cased thread status: "active", "wontfix", …
    std::vector<ContextComment> Comments;

    bool operator==(const ContextThread&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ContextThread"))
            .Add("Path", Path).Add("Side", Side).Add("StartLine", StartLine).Add("EndLine", EndLine)
            .Add("Status", Status).Add("Comments", Comments)
            .Text();
    }
};

} // namespace velmor
