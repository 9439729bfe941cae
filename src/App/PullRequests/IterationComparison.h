#pragma once

#include "Core/ChangeSource.h"
#include "Foundation/RecordText.h"

#include <optional>

namespace velmor {

// Which iterations of a pull request a comparison shows.
struct IterationComparison
{
    ChangeSource Source;              // a two-dot range ending at the iteration's source commit
    int Iteration = 0;                // the compared iteration
    std::optional<int> BaseIteration; // absent when compared with the merge base
    // The two iterations have different merge bases, so the range also carries changes
    // that came from the target branch. Always false without a base iteration.
    bool IncludesTargetChanges = false;

    bool operator==(const IterationComparison&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("IterationComparison"))
            .Add("Source", Source).Add("Iteration", Iteration).Add("BaseIteration", BaseIteration)
            .Add("IncludesTargetChanges", IncludesTargetChanges)
            .Text();
    }
};

} // namespace velmor
