#pragma once

#include "Providers/GitHub/Dto/GhPullRequest.h"
#include "Providers/GitHub/Dto/GhRequestedReviewers.h"
#include "Providers/GitHub/Dto/GhReview.h"
#include "Providers/GitHub/Dto/GhReviewComment.h"
#include "Providers/GitHub/Dto/GhUser.h"
#include "Providers/GitHub/Dto/GqlActor.h"
#include "Providers/GitHub/Dto/GqlCheckContext.h"
#include "Providers/GitHub/Dto/GqlComment.h"
#include "Providers/GitHub/Dto/GqlPullRequest.h"
#include "Providers/GitHub/Dto/GqlReviewThread.h"
#include "Providers/GitHub/Dto/GqlSearchPullRequest.h"
#include "Providers/GitHub/Dto/GqlTimelineItem.h"
#include "Providers/GitHub/IterationHead.h"
#include "Review/PolicyEvaluation.h"
#include "Review/PullRequest.h"
#include "Review/PullRequestReviewer.h"
#include "Review/PullRequestSummary.h"
#include "Review/RepositoryRef.h"
#include "Review/ReviewComment.h"
#include "Review/ReviewIdentity.h"
#include "Review/ReviewThread.h"

#include <optional>
#include <vector>

namespace velmor {

// Turns GitHub's records into the shared review records. Pure functions; where a text a
// review record needs is missing on the wire, an empty text takes its place.
class GitHubMapper
{
public:
    // Stands for a missing author.
    static const ReviewIdentity Unknown;

    // Nothing without a login; the display name is the user's name, else the login.
    static std::optional<ReviewIdentity> ToIdentity(const std::optional<GhUser>& user);
    // Nothing without a login; otherwise the login twice.
    static std::optional<ReviewIdentity> ToIdentity(const std::optional<GqlActor>& actor);

    // The pull request of `repository`, the repository the request was made for.
    static PullRequest ToPullRequest(const RepositoryRef& repository, const GhPullRequest& pullRequest);

    // The heads of the pull request's history, oldest first, never repeating the head
    // before: where it was opened, each head a review was submitted on or a force push
    // made, and the current head.
    static std::vector<IterationHead> ToIterationHeads(const GqlPullRequest& pullRequest, const std::vector<GqlTimelineItem>& items);

    // A review thread as the comparison of the iteration whose head is `headCommit` shows
    // it: placed by its current lines in the latest iteration, by the lines it was written
    // on in the iteration of its first comment, and otherwise without an anchor; left-side
    // lines only when `leftSideAllowed` (a comparison with the target branch). Nothing for
    // a thread without id, path or a comment with a database id.
    static std::optional<ReviewThread> ToThread(const GqlReviewThread& thread, const QString& headCommit, bool latest,
                                                bool leftSideAllowed);
    // A comment without a database id gets the id "0".
    static ReviewComment ToComment(const GqlComment& comment);
    static ReviewComment ToComment(const GhReviewComment& comment);
    // A conversation comment as a thread of its own: "issue:" and its id, no anchor.
    static ReviewThread ToConversationThread(const GhReviewComment& comment);
    // Whether a thread id is one ToConversationThread made.
    static bool IsConversationThread(const QString& threadId);
    // A diff side as the API names it: "LEFT" or "RIGHT".
    static QString ToSideText(ThreadSide side);

    // One vote per reviewer (logins compared ignoring case): the last deciding review
    // (approved, changes requested, dismissed) counts, a comment only adds a reviewer not
    // seen yet; then the requested users and teams ("team:" and the slug) not seen yet.
    static std::vector<PullRequestReviewer> ToReviewers(const std::vector<GhReview>& reviews,
                                                        const std::optional<GhRequestedReviewers>& requested);

    // The review decision, when reviews are required, then the checks and statuses of the
    // head commit, blocking when GitHub requires them.
    static std::vector<PolicyEvaluation> ToPolicies(const GqlPullRequest& pullRequest);
    static PolicyStatus CheckRunStatus(const GqlCheckContext& context);
    static PolicyStatus StatusContextStatus(const QString& state);

    // The inbox row of a search result on `host`, seen from the signed-in `viewer`; the
    // flags say which searches returned it. Nothing without a number, repository name or
    // owner login.
    static std::optional<PullRequestSummary> ToSummary(const GqlSearchPullRequest& found, const QString& host,
                                                       const QString& viewer, bool requested, bool reviewed, bool mentioned);
};

} // namespace velmor
