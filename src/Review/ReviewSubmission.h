#pragma once

#include "Review/CommentDraft.h"
#include "Review/ReviewIdentity.h"
#include "Review/ReviewVote.h"

#include <optional>
#include <vector>

namespace velmor {

// What a pending review publishes: drafts in posting order and an optional vote.
struct ReviewSubmission
{
    std::vector<CommentDraft> Drafts;
    std::optional<ReviewVote> Vote;
    std::optional<ReviewIdentity> Reviewer; // whose vote it is; required with a vote

    bool operator==(const ReviewSubmission&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ReviewSubmission")).Add("Drafts", Drafts).Add("Vote", Vote).Add("Reviewer", Reviewer).Text();
    }
};

} // namespace velmor
