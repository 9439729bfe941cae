/*
 * Pairs a reviewer with the state of their review, as a node of
 * GqlSearchPullRequest::LatestReviews.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GqlActor.h"

#include <QString>

#include <optional>

namespace velmor {

// A reviewer's latest review.
struct GqlLatestReview
{
    // GitHub names no author once the account is deleted, so expect none.
    std::optional<GqlActor> Author;
    QString State;

    bool operator==(const GqlLatestReview&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlLatestReview")).Add("Author", Author).Add("State", State).Text();
    }
};

} // namespace velmor
