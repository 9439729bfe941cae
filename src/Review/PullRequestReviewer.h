#pragma once

#include "Review/ReviewIdentity.h"
#include "Review/ReviewVote.h"

namespace velmor {

// One reviewer of a pull request with the vote cast so far.
struct PullRequestReviewer
{
    ReviewIdentity Identity;
    ReviewVote Vote = ReviewVote::None;
    bool IsRequired = false; // the reviewer's vote is required

    bool operator==(const PullRequestReviewer&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("PullRequestReviewer"))
            .Add("Identity", Identity).Add("Vote", Vote).Add("IsRequired", IsRequired)
            .Text();
    }
};

} // namespace velmor
