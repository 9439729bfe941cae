#pragma once

#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"

#include <QString>

#include <optional>

namespace velmor {

// The state of the checked-out branch.
struct BranchStatus
{
    std::optional<QString> Branch;       // short name; none when HEAD is detached
    std::optional<QString> HeadCommit;   // none before the first commit
    std::optional<QString> Upstream;     // such as origin/main; none without one
    int Ahead = 0;                       // commits on the branch and not on the upstream
    int Behind = 0;                      // commits on the upstream and not on the branch
    std::optional<TimePoint> LastFetched; // FETCH_HEAD's modification time, local offset

    bool operator==(const BranchStatus&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("BranchStatus"))
            .Add("Branch", Branch)
            .Add("HeadCommit", HeadCommit)
            .Add("Upstream", Upstream)
            .Add("Ahead", Ahead)
            .Add("Behind", Behind)
            .Add("LastFetched", LastFetched)
            .Text();
    }
};

} // namespace velmor
