#pragma once

#include "Providers/GitHub/Dto/GhReviewComment.h"
#include "Providers/GitHub/Dto/GhReviewRequest.h"
#include "Providers/GitHub/Dto/GqlConnection.h"
#include "Providers/GitHub/Dto/GqlMutationData.h"
#include "Providers/GitHub/Dto/GqlPullRequest.h"
#include "Providers/GitHub/Dto/GqlPullRequestData.h"
#include "Providers/GitHub/GitHubClient.h"
#include "Review/IPullRequestProvider.h"

#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace velmor {

class CredentialChain;
class EnterpriseHosts;
class HttpClientFactory;
class TimeProvider;

// Pull requests on the public GitHub service and on GitHub Enterprise Server hosts, over
// GitHub's REST and GraphQL APIs.
//
// A singleton shared by every document, the inbox and the agent commands. It makes a new
// GitHubClient for every operation and keeps two caches for the life of the process,
// never emptied: the iterations last read per pull request (which the thread and review
// operations work from) and the merge base per repository and pair of commits. Each is
// guarded by its own lock, held only for a look-up or a store; two concurrent misses both
// ask GitHub and the later store wins.
class GitHubPullRequestProvider final : public IPullRequestProvider
{
public:
    GitHubPullRequestProvider(HttpClientFactory& httpClientFactory, CredentialChain& credentials, TimeProvider& time,
                              const EnterpriseHosts& enterpriseHosts);

    QString Id() const override;
    QString DisplayName() const override;
    ProviderCapabilities Capabilities() const override { return m_capabilities; }

    std::optional<PullRequestRef> ParsePullRequestUrl(const QUrl& url) const override;
    std::optional<RepositoryRef> MatchRemote(const QString& remoteUrl) const override;
    std::optional<ProviderAccount> MatchAccount(const QUrl& url) const override;

    // The open pull requests, newest first (at most ten pages of 100).
    QCoro::Task<std::vector<PullRequest>> ListActiveAsync(RepositoryRef repository, SignInPrompts prompts,
                                                          std::stop_token stop) override;
    // The first open pull request whose head is the repository owner's `branch`, in the
    // repository or else in the repository it was forked from (then its `Ref` names that
    // parent).
    QCoro::Task<std::optional<PullRequest>> FindForBranchAsync(RepositoryRef repository, QString branch, SignInPrompts prompts,
                                                               std::stop_token stop) override;
    QCoro::Task<PullRequest> GetAsync(PullRequestRef pullRequest, SignInPrompts prompts, std::stop_token stop) override;
    // The heads of the pull request rebuilt from its timeline, numbered from 1, each
    // compared with the target branch's current head through their merge base. Replaces
    // the cached iterations of the pull request.
    QCoro::Task<std::vector<ReviewIteration>> GetIterationsAsync(PullRequestRef pullRequest, SignInPrompts prompts,
                                                                 std::stop_token stop) override;
    QCoro::Task<ReviewIdentity> GetCurrentIdentityAsync(RepositoryRef repository, SignInPrompts prompts,
                                                        std::stop_token stop) override;

    QCoro::Task<std::vector<ReviewThread>> GetThreadsAsync(PullRequestRef pullRequest, int iteration,
                                                           std::optional<int> baseIteration, SignInPrompts prompts,
                                                           std::stop_token stop) override;
    QCoro::Task<std::vector<PullRequestReviewer>> GetReviewersAsync(PullRequestRef pullRequest, SignInPrompts prompts,
                                                                    std::stop_token stop) override;
    QCoro::Task<void> VoteAsync(PullRequestRef pullRequest, ReviewIdentity reviewer, ReviewVote vote, SignInPrompts prompts,
                                std::stop_token stop) override;
    QCoro::Task<void> SetAutoCompleteAsync(PullRequestRef pullRequest, std::optional<ReviewIdentity> setBy, SignInPrompts prompts,
                                           std::stop_token stop) override;
    QCoro::Task<std::vector<PolicyEvaluation>> GetPolicyEvaluationsAsync(PullRequestRef pullRequest, SignInPrompts prompts,
                                                                         std::stop_token stop) override;
    QCoro::Task<ReviewComment> ReplyAsync(PullRequestRef pullRequest, QString threadId, QString content, SignInPrompts prompts,
                                          std::stop_token stop) override;
    QCoro::Task<ReviewThread> CreateThreadAsync(PullRequestRef pullRequest, std::optional<ThreadAnchor> anchor, int iteration,
                                                std::optional<int> baseIteration, QString content, SignInPrompts prompts,
                                                std::stop_token stop) override;
    QCoro::Task<ReviewComment> EditCommentAsync(PullRequestRef pullRequest, QString threadId, QString commentId, QString content,
                                                SignInPrompts prompts, std::stop_token stop) override;
    QCoro::Task<void> DeleteCommentAsync(PullRequestRef pullRequest, QString threadId, QString commentId, SignInPrompts prompts,
                                         std::stop_token stop) override;
    QCoro::Task<ReviewSubmissionResult> SubmitReviewAsync(PullRequestRef pullRequest, ReviewSubmission submission,
                                                          SignInPrompts prompts, std::stop_token stop) override;
    // "@" and the login.
    QString FormatMention(const ReviewIdentity& identity) const override;
    QCoro::Task<void> SetThreadStatusAsync(PullRequestRef pullRequest, QString threadId, ThreadStatus status, SignInPrompts prompts,
                                           std::stop_token stop) override;
    QCoro::Task<std::vector<PullRequestSummary>> ListMineAsync(ProviderAccount account, SignInPrompts prompts,
                                                               std::stop_token stop) override;

    // What the operations share.

    // A new client for the host, or for the host of the repository's web address.
    GitHubClient Client(const QString& host) const;
    GitHubClient Client(const RepositoryRef& repository) const;
    GitHubClient Client(const PullRequestRef& pullRequest) const;

    // "repos/OWNER/NAME/pulls/N" and "…/issues/N", relative to the host's API root.
    static QString PullRequestPath(const PullRequestRef& pullRequest);
    static QString IssuePath(const PullRequestRef& pullRequest);
    // The absolute address of a comment: of the issue's comments for a conversation thread
    // ("issue:…"), of the pull request's review comments for any other.
    static QUrl CommentUrl(const PullRequestRef& pullRequest, const QString& threadId, const QString& commentId);
    // "owner", "name" and "number": the variables of the pull-request documents.
    static GraphQlVariables Variables(const PullRequestRef& pullRequest);
    // A review thread's id split at its first ":" into the thread's node id and its first
    // comment's id; an id without text on both sides fails.
    static std::pair<QString, QString> SplitThreadId(const QString& threadId);

    // Whether a draft can go into the one review a submission builds on the latest
    // iteration: a reply to a review thread, or a new thread on lines or a file written
    // against that iteration, unless its lines are on the left of a comparison of two
    // iterations (GitHub places those against the target branch only).
    static bool FitsReview(const std::optional<CommentDraft>& draft, int latestIteration);
    // The variables of AddReviewReply or AddReviewThread for a draft that fits.
    static GraphQlVariables ReviewVariables(const QString& reviewId, const CommentDraft& draft);
    // The event and text of a review carrying the vote; `None` fails, since a GitHub
    // review cannot be withdrawn.
    static GhReviewRequest ReviewFor(ReviewVote vote);

    // The cached iterations of the pull request, read when there are none yet.
    QCoro::Task<std::vector<ReviewIteration>> IterationsAsync(PullRequestRef pullRequest, SignInPrompts prompts,
                                                              std::stop_token stop);
    // The merge base of two commits of the repository, cached once GitHub told it.
    QCoro::Task<QString> MergeBaseAsync(RepositoryRef repository, QString base, QString head, SignInPrompts prompts,
                                        std::stop_token stop);

private:
    template <typename TNode>
    using ConnectionOf = std::optional<GqlConnection<TNode>> GqlPullRequest::*;

    // Every page (at most ten) of one connection of the pull request: the pull request of
    // the first page, and the nodes of all pages in answer order. A failure on any page
    // fails the whole read.
    template <typename TNode>
    QCoro::Task<std::pair<GqlPullRequest, std::vector<TNode>>> ReadConnectionAsync(PullRequestRef pullRequest, QString document,
                                                                                   ConnectionOf<TNode> selector,
                                                                                   SignInPrompts prompts, std::stop_token stop);
    // A new conversation comment as a thread of its own.
    QCoro::Task<ReviewThread> CreateConversationCommentAsync(PullRequestRef pullRequest, QString content, SignInPrompts prompts,
                                                             std::stop_token stop);
    // Posts a comment's text to `path` (relative to the API root) and gives GitHub's answer.
    QCoro::Task<GhReviewComment> PostCommentAsync(PullRequestRef pullRequest, QString path, QString content, SignInPrompts prompts,
                                                  std::stop_token stop);
    // Sends a query of the pull request (owner, name, number) to its host and gives its data.
    QCoro::Task<GqlPullRequestData> PullRequestDataAsync(PullRequestRef pullRequest, QString document, SignInPrompts prompts,
                                                         std::stop_token stop);
    // Sends a mutation to the pull request's host and gives its data.
    QCoro::Task<GqlMutationData> MutateAsync(PullRequestRef pullRequest, QString document, GraphQlVariables variables,
                                             SignInPrompts prompts, std::stop_token stop);
    // Starts a pending review on `headCommit`, adds the drafts to it and submits it with
    // the event and text; the comments the drafts became, in draft order. Once the review
    // exists, every way out but its submission deletes it again.
    QCoro::Task<std::vector<std::pair<QString, ReviewComment>>> PostReviewAsync(PullRequestRef pullRequest, QString headCommit,
                                                                                std::vector<CommentDraft> drafts,
                                                                                GhReviewRequest review, SignInPrompts prompts,
                                                                                std::stop_token stop);
    // Deletes a pending review under a time limit of its own, whatever became of the
    // caller's token; its failures are dropped.
    QCoro::Task<void> DeleteReviewAsync(PullRequestRef pullRequest, QString reviewId, SignInPrompts prompts);
    // The pull request's node id from the merge-settings answer; a missing one is "not found".
    static QString NodeIdOf(const GqlPullRequestData& data, const PullRequestRef& pullRequest);
    // The first open pull request of the repository with the head filter, or nothing.
    QCoro::Task<std::optional<PullRequest>> FindAsync(RepositoryRef repository, QString headFilter, SignInPrompts prompts,
                                                      std::stop_token stop);

    // Record equality of PullRequestRef, as a key: provider, address, owner, project, name, number.
    using PullRequestKey = std::tuple<QString, QString, QString, std::optional<QString>, QString, int>;
    // Repository address, base commit, head commit.
    using MergeBaseKey = std::tuple<QString, QString, QString>;
    static PullRequestKey KeyOf(const PullRequestRef& pullRequest);

    HttpClientFactory& m_httpClientFactory;
    CredentialChain& m_credentials;
    TimeProvider& m_time;
    const EnterpriseHosts& m_enterpriseHosts;
    const ProviderCapabilities m_capabilities;

    mutable std::mutex m_iterationsLock;
    std::map<PullRequestKey, std::vector<ReviewIteration>> m_iterations;
    mutable std::mutex m_mergeBasesLock;
    std::map<MergeBaseKey, QString> m_mergeBases;
};

} // namespace velmor
