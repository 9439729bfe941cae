/*
 * Holds one review of a pull request as a plain value, with equality and a text form that both
 * cover the same five fields.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"
#include "Providers/GitHub/Dto/GhUser.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmor {

// A submitted (or pending) review.
struct GhReview
{
    std::int64_t Id = 0;
    std::optional<GhUser> User;
    QString State; // "APPROVED", "CHANGES_REQUESTED", "DISMISSED", "COMMENTED", …
    QString CommitId; // the commit reviewed
    // A pending review has no submission time yet, so test this before ordering reviews by it.
    std::optional<TimePoint> SubmittedAt;

    bool operator==(const GhReview&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GhReview"))
            .Add("Id", Id).Add("User", User).Add("State", State).Add("CommitId", CommitId)
            .Add("SubmittedAt", SubmittedAt)
            .Text();
    }
};

} // namespace velmor
