#pragma once

#include "Review/PullRequest.h"
#include "Review/PullRequestReviewer.h"

#include <vector>

namespace velmor {

// One inbox row: a pull request seen from the signed-in user.
struct PullRequestSummary
{
    velmor::PullRequest PullRequest;
    std::vector<PullRequestReviewer> Reviewers;
    bool IsAuthor = false;
    ReviewVote MyVote = ReviewVote::None;
    bool IsReviewer = false;
    bool MentionsMe = false;

    // The user's own pull request never waits on the user's review, nor on its author.
    bool NeedsMyReview() const { return IsReviewer && !IsAuthor && MyVote == ReviewVote::None; }
    bool IsWaitingOnAuthor() const
    {
        return IsReviewer && !IsAuthor && (MyVote == ReviewVote::WaitingForAuthor || MyVote == ReviewVote::Rejected);
    }

    bool operator==(const PullRequestSummary&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("PullRequestSummary"))
            .Add("PullRequest", PullRequest).Add("Reviewers", Reviewers).Add("IsAuthor", IsAuthor)
            .Add("MyVote", MyVote).Add("IsReviewer", IsReviewer).Add("MentionsMe", MentionsMe)
            .Add("NeedsMyReview", NeedsMyReview()).Add("IsWaitingOnAuthor", IsWaitingOnAuthor())
            .Text();
    }
};

} // namespace velmor
