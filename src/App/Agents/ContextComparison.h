#pragma once

#include "Foundation/RecordText.h"

#include <optional>

namespace velmor {

// Which iterations of the pull request a review context compares.
struct ContextComparison
{
    int Iteration = 0;                // the right-hand iteration
    std::optional<int> BaseIteration; // absent against the merge base
    QString BaseCommit;               // empty when the comparison names no commit for that side
    QString HeadCommit;
    bool IncludesTargetChanges = false;

    bool operator==(const ContextComparison&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ContextComparison"))
            .Add("Iteration", Iteration).Add("BaseIteration", BaseIteration).Add("BaseCommit", BaseCommit)
            .Add("HeadCommit", HeadCommit).Add("IncludesTargetChanges", IncludesTargetChanges)
            .Text();
    }
};

} // namespace velmor
