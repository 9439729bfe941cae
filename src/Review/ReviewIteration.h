#pragma once

#include "Foundation/TimePoint.h"
#include "Review/IterationReason.h"
#include "Review/ReviewIdentity.h"

#include <optional>

namespace velmor {

// One state of a pull request's source branch that reviewers can compare.
struct ReviewIteration
{
    int Number = 0;          // ascending in the order the iterations happened
    QString SourceCommit;    // head of the source branch
    QString TargetCommit;    // target branch commit it was compared with
    QString MergeBaseCommit; // merge base of the two; empty when the service gives none
    TimePoint CreatedAt;
    std::optional<ReviewIdentity> Author; // who pushed it, when the service says
    IterationReason Reason = IterationReason::Push;

    bool operator==(const ReviewIteration&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ReviewIteration"))
            .Add("Number", Number).Add("SourceCommit", SourceCommit).Add("TargetCommit", TargetCommit)
            .Add("MergeBaseCommit", MergeBaseCommit).Add("CreatedAt", CreatedAt).Add("Author", Author)
            .Add("Reason", Reason)
            .Text();
    }
};

} // namespace velmor
