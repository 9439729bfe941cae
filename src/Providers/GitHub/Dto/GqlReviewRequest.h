/*
 * Thin wrapper that follows GraphQL's nesting, where the reviewer sits inside the request.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GqlRequestedReviewer.h"

#include <QString>

#include <optional>

namespace velmor {

// A request for a review.
struct GqlReviewRequest
{
    // When present, a login points to a user and a slug to a team.
    std::optional<GqlRequestedReviewer> RequestedReviewer;

    bool operator==(const GqlReviewRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlReviewRequest")).Add("RequestedReviewer", RequestedReviewer).Text();
    }
};

} // namespace velmor
