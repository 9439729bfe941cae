#pragma once

#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"
#include "Review/IterationReason.h"
#include "Review/ReviewIdentity.h"

#include <optional>

namespace velmor {

// One head of a pull request's source branch, rebuilt from its timeline, before it is
// numbered as an iteration.
struct IterationHead
{
    QString Commit; // the head commit from this point on
    TimePoint At;   // when the pull request reached it
    std::optional<ReviewIdentity> Author; // who made the change, when the timeline tells
    IterationReason Reason = IterationReason::Push;

    bool operator==(const IterationHead&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("IterationHead")).Add("Commit", Commit).Add("At", At).Add("Author", Author).Add("Reason", Reason).Text();
    }
};

} // namespace velmor
