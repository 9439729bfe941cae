#pragma once

#include "Foundation/RecordText.h"

#include <optional>

namespace velmor {

// The labels and commits of the two sides of a merge, rebase, cherry-pick or revert.
struct MergeSides
{
    QString OursName; // the current branch, else HEAD's short id, else "HEAD"
    std::optional<QString> OursCommit;
    std::optional<QString> TheirsName;   // absent when no operation is in progress
    std::optional<QString> TheirsCommit; // as git recorded it; absent when no operation is in progress

    bool operator==(const MergeSides&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("MergeSides")).Add("OursName", OursName).Add("OursCommit", OursCommit).Add("TheirsName", TheirsName).Add("TheirsCommit", TheirsCommit).Text();
    }
};

} // namespace velmor
