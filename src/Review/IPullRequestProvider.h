#pragma once

#include "Review/PolicyEvaluation.h"
#include "Review/ProviderAccount.h"
#include "Review/ProviderCapabilities.h"
#include "Review/PullRequest.h"
#include "Review/PullRequestReviewer.h"
#include "Review/PullRequestSummary.h"
#include "Review/ReviewIteration.h"
#include "Review/ReviewSubmissionResult.h"
#include "Review/ReviewThread.h"
#include "Review/SignInPrompts.h"
#include "Review/ThreadStatus.h"

#include <QCoroTask>
#include <QUrl>

#include <optional>
#include <stop_token>
#include <vector>

namespace velmor {

// One hosting service that pull requests can be reviewed on. Providers are shared
// singletons told apart by `Id`; every member may be called concurrently. Every
// asynchronous member fails only with `PullRequestProviderException` (or cancellation),
// takes the caller's `SignInPrompts` (handed on to its credential requests) and a stop
// token last. Thread and comment ids are opaque: callers only hand back what the provider
// gave them.
class IPullRequestProvider
{
public:
    virtual ~IPullRequestProvider() = default;

    // "github" or "azure-devops": the `ProviderId` of every record it makes and the first
    // part of review keys.
    virtual QString Id() const = 0;
    virtual QString DisplayName() const = 0;
    virtual ProviderCapabilities Capabilities() const = 0;

    // Recognisers: nothing when the address is not one of this service's.
    virtual std::optional<PullRequestRef> ParsePullRequestUrl(const QUrl& url) const = 0;
    virtual std::optional<RepositoryRef> MatchRemote(const QString& remoteUrl) const = 0;
    virtual std::optional<ProviderAccount> MatchAccount(const QUrl& url) const = 0;

    // The repository's open pull requests.
    virtual QCoro::Task<std::vector<PullRequest>> ListActiveAsync(RepositoryRef repository, SignInPrompts prompts,
                                                                  std::stop_token stop) = 0;
    // The open pull request whose source branch is `branch`, or nothing.
    virtual QCoro::Task<std::optional<PullRequest>> FindForBranchAsync(RepositoryRef repository, QString branch,
                                                                       SignInPrompts prompts, std::stop_token stop) = 0;
    virtual QCoro::Task<PullRequest> GetAsync(PullRequestRef pullRequest, SignInPrompts prompts, std::stop_token stop) = 0;
    // Ascending by number.
    virtual QCoro::Task<std::vector<ReviewIteration>> GetIterationsAsync(PullRequestRef pullRequest, SignInPrompts prompts,
                                                                         std::stop_token stop) = 0;
    // The threads anchored as they appear in the comparison of `iteration` with
    // `baseIteration`, or with the target branch when there is no base.
    virtual QCoro::Task<std::vector<ReviewThread>> GetThreadsAsync(PullRequestRef pullRequest, int iteration,
                                                                   std::optional<int> baseIteration, SignInPrompts prompts,
                                                                   std::stop_token stop) = 0;
    virtual QCoro::Task<ReviewIdentity> GetCurrentIdentityAsync(RepositoryRef repository, SignInPrompts prompts,
                                                                std::stop_token stop) = 0;
    virtual QCoro::Task<std::vector<PullRequestReviewer>> GetReviewersAsync(PullRequestRef pullRequest, SignInPrompts prompts,
                                                                            std::stop_token stop) = 0;
    virtual QCoro::Task<void> VoteAsync(PullRequestRef pullRequest, ReviewIdentity reviewer, ReviewVote vote,
                                        SignInPrompts prompts, std::stop_token stop) = 0;
    // With an identity turns auto-complete on, set by that identity; with nothing turns it off.
    virtual QCoro::Task<void> SetAutoCompleteAsync(PullRequestRef pullRequest, std::optional<ReviewIdentity> setBy,
                                                   SignInPrompts prompts, std::stop_token stop) = 0;
    virtual QCoro::Task<std::vector<PolicyEvaluation>> GetPolicyEvaluationsAsync(PullRequestRef pullRequest,
                                                                                 SignInPrompts prompts, std::stop_token stop) = 0;
    virtual QCoro::Task<ReviewComment> ReplyAsync(PullRequestRef pullRequest, QString threadId, QString content,
                                                  SignInPrompts prompts, std::stop_token stop) = 0;
    // Starts a thread whose first comment holds `content`; without an anchor it belongs to
    // the pull request as a whole. The iterations name the comparison the lines were chosen in.
    virtual QCoro::Task<ReviewThread> CreateThreadAsync(PullRequestRef pullRequest, std::optional<ThreadAnchor> anchor,
                                                        int iteration, std::optional<int> baseIteration, QString content,
                                                        SignInPrompts prompts, std::stop_token stop) = 0;
    virtual QCoro::Task<ReviewComment> EditCommentAsync(PullRequestRef pullRequest, QString threadId, QString commentId,
                                                        QString content, SignInPrompts prompts, std::stop_token stop) = 0;
    virtual QCoro::Task<void> DeleteCommentAsync(PullRequestRef pullRequest, QString threadId, QString commentId,
                                                 SignInPrompts prompts, std::stop_token stop) = 0;
    // Publishes drafts and an optional vote as one review; a provider without a review
    // operation of its own uses `ReviewSubmissionResult::PostOneByOneAsync`.
    virtual QCoro::Task<ReviewSubmissionResult> SubmitReviewAsync(PullRequestRef pullRequest, ReviewSubmission submission,
                                                                  SignInPrompts prompts, std::stop_token stop) = 0;
    // The text that mentions `identity` in a comment.
    virtual QString FormatMention(const ReviewIdentity& identity) const = 0;
    virtual QCoro::Task<void> SetThreadStatusAsync(PullRequestRef pullRequest, QString threadId, ThreadStatus status,
                                                   SignInPrompts prompts, std::stop_token stop) = 0;
    // The inbox rows of the account: the pull requests the signed-in user takes part in.
    virtual QCoro::Task<std::vector<PullRequestSummary>> ListMineAsync(ProviderAccount account, SignInPrompts prompts,
                                                                       std::stop_token stop) = 0;
};

} // namespace velmor
