#pragma once

#include "Foundation/RecordText.h"
#include "Review/PolicyStatus.h"

namespace velmor {

// One policy or check evaluation of a pull request.
struct PolicyEvaluation
{
    QString Name;
    PolicyStatus Status = PolicyStatus::Queued;
    bool IsBlocking = false; // must pass before the pull request can complete

    // Only a blocking policy that has not passed (or does not apply) asks for the user's eye.
    bool NeedsAttention() const
    {
        return IsBlocking && Status != PolicyStatus::Approved && Status != PolicyStatus::NotApplicable;
    }

    bool operator==(const PolicyEvaluation&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("PolicyEvaluation"))
            .Add("Name", Name).Add("Status", Status).Add("IsBlocking", IsBlocking).Add("NeedsAttention", NeedsAttention())
            .Text();
    }
};

} // namespace velmor
