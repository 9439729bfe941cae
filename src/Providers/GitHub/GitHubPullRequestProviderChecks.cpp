// Reviewers, checks and auto-merge of GitHubPullRequestProvider.
#include "Providers/GitHub/GitHubPullRequestProvider.h"

#include "Providers/GitHub/Dto/GitHubJsonContext.h"
#include "Providers/GitHub/GitHubMapper.h"
#include "Providers/GitHub/GitHubQueries.h"

namespace velmor {

namespace {

using Kind = PullRequestProviderErrorKind;

// The merge method auto-merge uses: a merge commit where allowed, else a squash, else a
// rebase (GitHub allows at least one).
QString MergeMethod(const GqlRepository& repository)
{
    if (repository.MergeCommitAllowed)
        return QStringLiteral("MERGE");
    if (repository.SquashMergeAllowed)
        return QStringLiteral("SQUASH");
    return QStringLiteral("REBASE");
}

} // namespace

// Two reads make up the answer: the reviews already submitted and the requests still open. Neither
// suffices alone, since a reviewer who was asked but has not reviewed appears in the second one;
// ToReviewers merges them.
QCoro::Task<std::vector<PullRequestReviewer>> GitHubPullRequestProvider::GetReviewersAsync(PullRequestRef pullRequest,
                                                                                           SignInPrompts prompts, std::stop_token stop)
{
    GitHubClient client = Client(pullRequest);
    // Reviews come in pages, at most 100 on each, so GetPagesAsync is used here, while the
    // requested reviewers are read in a single request.
    const QString reviewsPath = PullRequestPath(pullRequest) + QStringLiteral("/reviews?per_page=100");
    const std::vector<GhReview> reviews =
        co_await client.GetPagesAsync<GhReview>(reviewsPath, &GitHubJsonContext::Read<std::vector<GhReview>>, prompts, stop);
    const QString requestedPath = PullRequestPath(pullRequest) + QStringLiteral("/requested_reviewers");
    const GhRequestedReviewers requested =
        co_await client.GetAsync(requestedPath, &GitHubJsonContext::Read<GhRequestedReviewers>, prompts, stop);
    co_return GitHubMapper::ToReviewers(reviews, requested);
}

QCoro::Task<std::vector<PolicyEvaluation>> GitHubPullRequestProvider::GetPolicyEvaluationsAsync(PullRequestRef pullRequest,
                                                                                                SignInPrompts prompts, std::stop_token stop)
{
    const GqlPullRequestData data = co_await PullRequestDataAsync(pullRequest, GitHubQueries::PullRequestChecks, prompts, stop);
    // A repository or pull request missing from the answer gives an empty list here, where
    // NodeIdOf would throw NotFound for the same answer.
    if (!data.Repository || !data.Repository->PullRequest)
        co_return std::vector<PolicyEvaluation>();
    co_return GitHubMapper::ToPolicies(*data.Repository->PullRequest);
}

// Only whether setBy holds a value matters: with one, auto-merge is turned on, without one, it is
// turned off. The identity itself is not sent. The settings are read first in both cases, because
// the mutations need the node id.
QCoro::Task<void> GitHubPullRequestProvider::SetAutoCompleteAsync(PullRequestRef pullRequest, std::optional<ReviewIdentity> setBy,
                                                                  SignInPrompts prompts, std::stop_token stop)
{
    const GqlPullRequestData settings =
        co_await PullRequestDataAsync(pullRequest, GitHubQueries::PullRequestMergeSettings, prompts, stop);
    GraphQlVariables change;
    // NodeIdOf throws when the answer lacks the repository or the pull request, which is why
    // settings.Repository can be dereferenced further down without another check. Keep this call
    // ahead of that use.
    change.Set(QStringLiteral("pullRequestId"), NodeIdOf(settings, pullRequest));

    // Turning it off needs no setting of the repository.
    if (!setBy) {
        co_await MutateAsync(std::move(pullRequest), GitHubQueries::DisableAutoMerge, std::move(change), prompts, stop);
        co_return;
    }
    const GqlRepository& repository = *settings.Repository;
    // Checked before the mutation so that the user gets a message naming the repository and the
    // setting to change.
    if (!repository.AutoMergeAllowed)
        throw PullRequestProviderException(
            Kind::Failed, QStringLiteral("%1/%2 does not allow auto-merge; a maintainer can turn it on in the repository's settings.")
                              .arg(pullRequest.Repository.Organization, pullRequest.Repository.Name));
    // The merge method is added on this path only; the mutation that turns auto-merge off gets the
    // pull request's id alone.
    change.Set(QStringLiteral("mergeMethod"), MergeMethod(repository));
    co_await MutateAsync(std::move(pullRequest), GitHubQueries::EnableAutoMerge, std::move(change), prompts, stop);
}

} // namespace velmor
