#pragma once

#include "Providers/AzureDevOps/Dto/AdoComment.h"
#include "Providers/AzureDevOps/Dto/AdoIdentity.h"
#include "Providers/AzureDevOps/Dto/AdoIteration.h"
#include "Providers/AzureDevOps/Dto/AdoPolicyEvaluation.h"
#include "Providers/AzureDevOps/Dto/AdoPullRequest.h"
#include "Providers/AzureDevOps/Dto/AdoReviewer.h"
#include "Providers/AzureDevOps/Dto/AdoThread.h"
#include "Providers/AzureDevOps/Dto/AdoThreadContext.h"
#include "Review/IterationReason.h"
#include "Review/PolicyEvaluation.h"
#include "Review/PullRequest.h"
#include "Review/PullRequestReviewer.h"
#include "Review/PullRequestSummary.h"
#include "Review/RepositoryRef.h"
#include "Review/ReviewComment.h"
#include "Review/ReviewIdentity.h"
#include "Review/ReviewIteration.h"
#include "Review/ReviewThread.h"
#include "Review/ReviewVote.h"
#include "Review/ThreadAnchor.h"
#include "Review/ThreadStatus.h"

#include <optional>

namespace velmor {

// Turns Azure DevOps' records into the shared review records and back. Pure functions;
// missing members map to the stated fallbacks, never to a failure, and words the service
// adds later fall to the stated default.
class AzureDevOpsMapper
{
public:
    // The pull request of `repository`, the repository the request was made for.
    static PullRequest ToPullRequest(const RepositoryRef& repository, const AdoPullRequest& pullRequest);
    // None for none; the id (or an empty one) and the first present of the display name,
    // the unique name and "Unknown".
    static std::optional<ReviewIdentity> ToIdentity(const std::optional<AdoIdentity>& identity);
    // The short branch of "refs/heads/…"; any other ref whole; none gives an empty text.
    static QString Branch(const QString& refName);

    // None for a deleted thread and for one without a comment that is not deleted.
    static std::optional<ReviewThread> ToThread(const AdoThread& thread);
    static ReviewComment ToComment(const AdoComment& comment);
    // The service's status name (any case) as a status; unknown names and none are `Unknown`.
    static ThreadStatus ToStatus(const QString& name);
    // The name the service takes for a status; `Active`, `Unknown` and `Comment` are "active".
    static QString ToStatusName(ThreadStatus status);
    // Where a thread sits: none for a thread about the whole pull request; lines counted
    // from 0, the end inclusive; a context without a range is a comment on the whole file.
    static std::optional<ThreadAnchor> ToAnchor(const std::optional<AdoThreadContext>& context);
    // The context a new thread sends: the range from the start of its first line to the
    // start of the line after its last, on the anchor's side.
    static AdoThreadContext ToThreadContext(const ThreadAnchor& anchor);

    // The reviewer with the vote read by its range; no names gives "Unknown".
    static PullRequestReviewer ToReviewer(const AdoReviewer& reviewer);
    // Any vote number by its range: 10 and above approved, 5 to 9 with suggestions, -9 to
    // -5 waiting for the author, -10 and below rejected, anything between no vote.
    static ReviewVote ToVote(int number);
    // The number the service takes: 10, 5, 0, -5 or -10 (0 for any other value).
    static int ToVoteValue(ReviewVote vote);

    // None for an evaluation without an enabled configuration.
    static std::optional<PolicyEvaluation> ToPolicyEvaluation(const AdoPolicyEvaluation& evaluation);

    // One inbox row: the signed-in user `me` is its author or a reviewer when the ids
    // match ignoring case.
    static PullRequestSummary ToSummary(const RepositoryRef& repository, const AdoPullRequest& pullRequest, const QString& me);

    static ReviewIteration ToIteration(const AdoIteration& iteration);
    // The strongest of the reason flags: rebase, then force push, creation and push.
    static IterationReason ToReason(const QString& reason);
};

} // namespace velmor
