/*
 * One result shape for mutations that yield a thread, a comment or a review, with presence showing
 * what came back.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GqlComment.h"
#include "Providers/GitHub/Dto/GqlReview.h"
#include "Providers/GitHub/Dto/GqlReviewThread.h"

#include <QString>

#include <optional>

namespace velmor {

// What a mutation gives back; each fills the member it selects.
struct GqlMutationPayload
{
    // The type does not stop several members from being set or all from being none, so check the
    // one your mutation selects.
    std::optional<GqlReviewThread> Thread;
    std::optional<GqlComment> Comment;
    std::optional<GqlReview> PullRequestReview;

    bool operator==(const GqlMutationPayload&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlMutationPayload"))
            .Add("Thread", Thread).Add("Comment", Comment).Add("PullRequestReview", PullRequestReview)
            .Text();
    }
};

} // namespace velmor
