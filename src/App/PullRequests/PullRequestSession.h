#pragma once

#include "App/PullRequests/IterationComparison.h"
#include "App/PullRequests/LocatedPullRequest.h"

#include <QCoroTask>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmor {

class GitRepository;

// One opened pull request: its details and its review iterations, with the clone holding
// the source and merge-base commits of every iteration kept, so that any two can be
// compared with git alone. Immutable after opening; review operations are forwarded to the
// provider with the pull request filled in.
class PullRequestSession
{
public:
    // Receives short status texts while a session opens.
    using Progress = std::function<void(const QString&)>;

    // Reads the pull request and its iterations and fetches the iteration commits the
    // clone lacks from the located remote. Old iterations whose commits cannot be fetched
    // are dropped; when the latest one cannot be kept, opening fails with GitException.
    static QCoro::Task<PullRequestSession> OpenAsync(std::shared_ptr<GitRepository> repository, LocatedPullRequest located,
                                                     Progress progress, SignInPrompts prompts, std::stop_token stop);

    const LocatedPullRequest& Located() const { return m_located; }
    const velmor::PullRequest& PullRequest() const { return m_pullRequest; }
    // Ascending by number; never empty.
    const std::vector<ReviewIteration>& Iterations() const { return m_iterations; }
    int LatestIteration() const { return m_iterations.back().Number; }

    // Fails with ArgumentOutOfRangeException ("number", "No such iteration.") for an
    // unknown number.
    const ReviewIteration& Find(int number) const;
    // Iteration `iteration` against its merge base, or against `baseIteration`.
    IterationComparison Compare(int iteration, std::optional<int> baseIteration = std::nullopt) const;

    // The paths the pull request itself changed in either iteration of a comparison that
    // includes target-branch changes; nothing for every other comparison.
    QCoro::Task<std::optional<QSet<QString>>> GetPullRequestPathsAsync(std::shared_ptr<GitRepository> repository,
                                                                       IterationComparison comparison,
                                                                       std::stop_token stop) const;

    // Forwarders to the provider.
    QCoro::Task<std::vector<ReviewThread>> GetThreadsAsync(IterationComparison comparison, SignInPrompts prompts,
                                                           std::stop_token stop) const;
    QCoro::Task<ReviewIdentity> GetCurrentIdentityAsync(SignInPrompts prompts, std::stop_token stop) const;
    QCoro::Task<std::vector<PullRequestReviewer>> GetReviewersAsync(SignInPrompts prompts, std::stop_token stop) const;
    QCoro::Task<std::vector<PolicyEvaluation>> GetPolicyEvaluationsAsync(SignInPrompts prompts, std::stop_token stop) const;
    QCoro::Task<void> VoteAsync(ReviewIdentity reviewer, ReviewVote vote, SignInPrompts prompts, std::stop_token stop) const;
    QCoro::Task<void> SetAutoCompleteAsync(std::optional<ReviewIdentity> setBy, SignInPrompts prompts, std::stop_token stop) const;
    QCoro::Task<void> DeleteCommentAsync(QString threadId, QString commentId, SignInPrompts prompts, std::stop_token stop) const;
    QCoro::Task<ReviewSubmissionResult> SubmitReviewAsync(ReviewSubmission submission, SignInPrompts prompts,
                                                          std::stop_token stop) const;
    QCoro::Task<void> SetThreadStatusAsync(QString threadId, ThreadStatus status, SignInPrompts prompts,
                                           std::stop_token stop) const;
    QString FormatMention(const ReviewIdentity& identity) const;

    // Posts `text` (not the draft's stored content): a reply when the draft has a thread
    // id, otherwise a new thread at the draft's anchor; gives the posted comment.
    QCoro::Task<ReviewComment> PostAsync(CommentDraft draft, QString text, SignInPrompts prompts, std::stop_token stop) const;

private:
    PullRequestSession(LocatedPullRequest located, velmor::PullRequest pullRequest, std::vector<ReviewIteration> iterations);

    const PullRequestRef& Ref() const { return m_located.Ref; }
    IPullRequestProvider& Provider() const { return *m_located.Provider; }

    LocatedPullRequest m_located;
    velmor::PullRequest m_pullRequest;
    std::vector<ReviewIteration> m_iterations;
};

} // namespace velmor
