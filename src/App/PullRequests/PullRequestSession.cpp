/*
 * Opens a pull request so that its iterations can be compared from the clone alone, and passes
 * review operations on to its provider. OpenAsync is the only way in: it loads the details and
 * iterations, checks the commit ids, fetches what the clone lacks and drops iterations that stay
 * incomplete, and only then builds the session. Compare turns iteration numbers into commit
 * ranges, which the path lookup reuses. The members are not changed after construction, so new
 * votes, comments or iterations do not show up in a session already open.
 */
#include "App/PullRequests/PullRequestSession.h"

#include "Foundation/ArgumentException.h"
#include "Git/GitException.h"
#include "Git/GitRepository.h"
#include "Git/MissingObjectException.h"
#include "Review/DraftPoster.h"

#include <algorithm>

namespace velmor {
namespace {

// Every source and merge-base commit of the iterations, in order, without empties or repeats.
QStringList CommitsToHold(const std::vector<ReviewIteration>& iterations)
{
    QStringList commits;
    for (const ReviewIteration& iteration : iterations) {
        // Two iterations with sources S1 and S2 on one merge base M give S1, M, S2.
        for (const QString& commit : {iteration.SourceCommit, iteration.MergeBaseCommit}) {
            if (!commit.isEmpty() && !commits.contains(commit))
                commits.append(commit);
        }
    }
    return commits;
}

// The ids that git is given come from the hosting service. Only full ids are taken: a
// name such as "HEAD" or a short id would be resolved in the clone to whatever it means
// there, and the review would silently show other commits.
void RequireFullCommitIds(const std::vector<ReviewIteration>& iterations, int number)
{
    for (const ReviewIteration& iteration : iterations) {
        const auto require = [&](const QString& id, const QString& what) {
            if (!GitRepository::IsFullObjectId(id)) {
                throw PullRequestProviderException(
                    PullRequestProviderErrorKind::Failed,
                    QStringLiteral("The service gave iteration %1 of pull request #%2 the %3 '%4', which is not a full commit id.")
                        .arg(iteration.Number)
                        .arg(number)
                        .arg(what, id));
            }
        };
        // Unlike the merge base below, the source commit has no exemption for an empty id: without
        // it there is nothing to compare.
        require(iteration.SourceCommit, QStringLiteral("source commit"));
        // An empty merge base means the service gave none.
        if (!iteration.MergeBaseCommit.isEmpty())
            require(iteration.MergeBaseCommit, QStringLiteral("merge-base commit"));
    }
}

// How one fetch ended: Failure is null when it went through, otherwise it holds the caught
// MissingObjectException, which OpenAsync can attach to its own error.
struct FetchOutcome
{
    std::exception_ptr Failure; // a Task cannot carry an exception_ptr as its value
};

// Fetches the commits; the remote not having one of them is an outcome, any other
// failure passes through.
QCoro::Task<FetchOutcome> TryFetchAsync(std::shared_ptr<GitRepository> repository, QString remote, QStringList commits,
                                        std::stop_token stop)
{
    try {
        co_await repository->FetchCommitsAsync(remote, commits, stop);
    } catch (const MissingObjectException&) {
        // The pointer shares ownership of the exception, so it stays valid after this handler has
        // ended.
        co_return FetchOutcome{std::current_exception()};
    }
    co_return FetchOutcome{};
}

// Fetches the commits in one run. When the remote does not have one of them (it refuses
// the whole run then, as after a force push), fetches them one by one so that the commits
// it still has arrive anyway. Gives the failure of the whole run, if any; which commits
// are still missing is asked afterwards. Any other failure (an unreachable remote, refused
// credentials) ends the fetch at once: asking again per commit would only repeat it.
QCoro::Task<FetchOutcome> FetchWhatCanBeFetchedAsync(std::shared_ptr<GitRepository> repository, QString remote,
                                                     QStringList commits, std::stop_token stop)
{
    const FetchOutcome whole = co_await TryFetchAsync(repository, remote, commits, stop);
    // With a single commit the second round would only repeat the request that has just failed.
    if (whole.Failure && commits.size() > 1) {
        for (const QString& commit : commits) {
            const QStringList single(commit);
            // The outcome is dropped on purpose, since the caller asks the clone what is still
            // missing. Only a missing object is swallowed; another exception leaves the loop and
            // the whole fetch.
            co_await TryFetchAsync(repository, remote, single, stop);
        }
    }
    co_return whole;
}

// Collects the paths touched in any of the sources into one set. The parameters are taken by value
// because a coroutine can be suspended after the caller's temporaries are gone; references would
// dangle then.
QCoro::Task<std::optional<QSet<QString>>> PathsOfAsync(std::shared_ptr<GitRepository> repository,
                                                       std::vector<ChangeSource> sources, std::stop_token stop)
{
    QSet<QString> paths;
    for (const ChangeSource& source : sources) {
        const QStringList noFilters;
        const std::vector<FileChange> changes = co_await repository->ListChangesAsync(source, noFilters, stop);
        for (const FileChange& change : changes) {
            // Either side may be absent, and when the two paths differ both are kept, so a renamed
            // file is found under its old name as well as its new one.
            if (change.Old)
                paths.insert(change.Old->Path);
            if (change.New)
                paths.insert(change.New->Path);
        }
    }
    co_return paths;
}

} // namespace

// Takes over data that OpenAsync has already checked. The iterations must not be empty, because
// LatestIteration reads the last one without a test.
PullRequestSession::PullRequestSession(LocatedPullRequest located, velmor::PullRequest pullRequest,
                                       std::vector<ReviewIteration> iterations)
    : m_located(std::move(located))
    , m_pullRequest(std::move(pullRequest))
    , m_iterations(std::move(iterations))
{
}

QCoro::Task<PullRequestSession> PullRequestSession::OpenAsync(std::shared_ptr<GitRepository> repository,
                                                              LocatedPullRequest located, Progress progress,
                                                              SignInPrompts prompts, std::stop_token stop)
{
    const int number = located.Ref.Number;
    // Capturing by reference holds across the awaits because progress is a parameter and lives in
    // the coroutine's frame. An empty function is allowed and simply reports nothing.
    const auto report = [&progress](const QString& text) {
        if (progress)
            progress(text);
    };
    report(QStringLiteral("Loading pull request #%1\u2026").arg(number));
    velmor::PullRequest pullRequest = co_await located.Provider->GetAsync(located.Ref, prompts, stop);
    std::vector<ReviewIteration> iterations = co_await located.Provider->GetIterationsAsync(located.Ref, prompts, stop);
    if (iterations.empty())
        throw PullRequestProviderException(PullRequestProviderErrorKind::Failed,
                                           QStringLiteral("Pull request #%1 has no iterations.").arg(number));
    // This has to come before the first git call that is given these ids.
    RequireFullCommitIds(iterations, number);

    const QStringList missing = co_await repository->FindMissingCommitsAsync(CommitsToHold(iterations), stop);
    if (!missing.isEmpty()) {
        report(missing.size() == 1 ? QStringLiteral("Fetching 1 commit\u2026")
                                   : QStringLiteral("Fetching %1 commits\u2026").arg(missing.size()));
        const FetchOutcome fetch = co_await FetchWhatCanBeFetchedAsync(repository, located.RemoteName, missing, stop);
        // This second question decides, not the fetch outcome: the whole run may have failed and
        // the single fetches still have brought every commit, in which case opening goes on
        // normally.
        const QStringList stillMissing = co_await repository->FindMissingCommitsAsync(missing, stop);
        if (!stillMissing.isEmpty()) {
            // Has to be read before the erase below, which may remove that very iteration.
            const int latest = iterations.back().Number;
            // With iterations 1, 2 and 3, losing the source of 1 leaves 2 and 3 and opening
            // succeeds; losing the source of 3 leaves 2 at the end, which is not the latest, and
            // opening fails. An iteration without a merge base is not dropped for that, as
            // CommitsToHold never lists an empty id.
            std::erase_if(iterations, [&stillMissing](const ReviewIteration& iteration) {
                return stillMissing.contains(iteration.SourceCommit) || stillMissing.contains(iteration.MergeBaseCommit);
            });
            // The test for empty must stand first, since back() on an empty vector is undefined.
            if (iterations.empty() || iterations.back().Number != latest)
                throw GitException(QStringLiteral("Could not fetch %1 of the pull request's commits from '%2'.")
                                       .arg(stillMissing.size())
                                       .arg(located.RemoteName),
                                   fetch.Failure);
        }
    }
    co_return PullRequestSession(std::move(located), std::move(pullRequest), std::move(iterations));
}

// Searches by number, not by position: dropped iterations leave gaps, so iteration 3 may be the
// first element. The reference points into the session's own list and must not outlive it.
const ReviewIteration& PullRequestSession::Find(int number) const
{
    const auto found = std::find_if(m_iterations.begin(), m_iterations.end(),
                                    [number](const ReviewIteration& iteration) { return iteration.Number == number; });
    if (found == m_iterations.end())
        throw ArgumentOutOfRangeException(QStringLiteral("number"), QStringLiteral("No such iteration."));
    return *found;
}

// Iteration 3 against 1 gives the range from the source of 1 to the source of 3, flagged when
// their merge bases differ. Without a base the range starts at the merge base of 3 itself. Both
// numbers go through Find, so an unknown one throws; their order is not checked.
IterationComparison PullRequestSession::Compare(int iteration, std::optional<int> baseIteration) const
{
    const ReviewIteration& compared = Find(iteration);
    if (!baseIteration)
        return {ChangeSource::Range(compared.MergeBaseCommit, compared.SourceCommit), iteration, std::nullopt, false};
    const ReviewIteration& base = Find(*baseIteration);
    return {ChangeSource::Range(base.SourceCommit, compared.SourceCommit), iteration, baseIteration,
            base.MergeBaseCommit != compared.MergeBaseCommit};
}

// For iteration 3 against 1 it joins the paths of each iteration measured from its own merge base,
// which leaves out files that only the target branch changed in between. This is a plain function,
// not a coroutine, so an unknown iteration number throws from the call itself and not from the
// returned task.
QCoro::Task<std::optional<QSet<QString>>> PullRequestSession::GetPullRequestPathsAsync(std::shared_ptr<GitRepository> repository,
                                                                                       IterationComparison comparison,
                                                                                       std::stop_token stop) const
{
    // No value means that no path set applies, which is different from an empty set. The lambda
    // captures nothing, and must not: it is destroyed at the end of this statement, while its
    // coroutine could still refer to the captures.
    if (!comparison.BaseIteration || !comparison.IncludesTargetChanges)
        return []() -> QCoro::Task<std::optional<QSet<QString>>> { co_return std::nullopt; }();
    // The sources are made now, so the returned task does not need this session.
    return PathsOfAsync(std::move(repository),
                        {Compare(*comparison.BaseIteration).Source, Compare(comparison.Iteration).Source}, std::move(stop));
}

// Only the two iteration numbers are used; the range and the flag of the comparison do not reach
// the provider. Like the forwarders below, it returns the provider's own task, with no handling of
// failures added here.
QCoro::Task<std::vector<ReviewThread>> PullRequestSession::GetThreadsAsync(IterationComparison comparison,
                                                                           SignInPrompts prompts, std::stop_token stop) const
{
    return Provider().GetThreadsAsync(Ref(), comparison.Iteration, comparison.BaseIteration, prompts, std::move(stop));
}

// Passes only the repository, not the pull request.
QCoro::Task<ReviewIdentity> PullRequestSession::GetCurrentIdentityAsync(SignInPrompts prompts, std::stop_token stop) const
{
    return Provider().GetCurrentIdentityAsync(Ref().Repository, prompts, std::move(stop));
}

QCoro::Task<std::vector<PullRequestReviewer>> PullRequestSession::GetReviewersAsync(SignInPrompts prompts,
                                                                                   std::stop_token stop) const
{
    return Provider().GetReviewersAsync(Ref(), prompts, std::move(stop));
}

QCoro::Task<std::vector<PolicyEvaluation>> PullRequestSession::GetPolicyEvaluationsAsync(SignInPrompts prompts,
                                                                                        std::stop_token stop) const
{
    return Provider().GetPolicyEvaluationsAsync(Ref(), prompts, std::move(stop));
}

// The reviewer is not looked up here; the caller has to bring the identity, for instance from
// GetCurrentIdentityAsync. The loaded pull request stays as it was, so the reviewers must be read
// again to see the result.
QCoro::Task<void> PullRequestSession::VoteAsync(ReviewIdentity reviewer, ReviewVote vote, SignInPrompts prompts,
                                                std::stop_token stop) const
{
    return Provider().VoteAsync(Ref(), std::move(reviewer), vote, prompts, std::move(stop));
}

// An absent setBy is handed on as such, not replaced by the current identity.
QCoro::Task<void> PullRequestSession::SetAutoCompleteAsync(std::optional<ReviewIdentity> setBy, SignInPrompts prompts,
                                                           std::stop_token stop) const
{
    return Provider().SetAutoCompleteAsync(Ref(), std::move(setBy), prompts, std::move(stop));
}

// A comment is addressed by its thread and its own id together; neither is checked here.
QCoro::Task<void> PullRequestSession::DeleteCommentAsync(QString threadId, QString commentId, SignInPrompts prompts,
                                                         std::stop_token stop) const
{
    return Provider().DeleteCommentAsync(Ref(), std::move(threadId), std::move(commentId), prompts, std::move(stop));
}

QCoro::Task<ReviewSubmissionResult> PullRequestSession::SubmitReviewAsync(ReviewSubmission submission, SignInPrompts prompts,
                                                                          std::stop_token stop) const
{
    return Provider().SubmitReviewAsync(Ref(), std::move(submission), prompts, std::move(stop));
}

QCoro::Task<void> PullRequestSession::SetThreadStatusAsync(QString threadId, ThreadStatus status, SignInPrompts prompts,
                                                           std::stop_token stop) const
{
    return Provider().SetThreadStatusAsync(Ref(), std::move(threadId), status, prompts, std::move(stop));
}

// The one forwarder that answers directly instead of through a task.
QString PullRequestSession::FormatMention(const ReviewIdentity& identity) const
{
    return Provider().FormatMention(identity);
}

// The poster receives a plain pointer, which does not keep the provider alive. This session, or
// another owner of the provider, has to last until the returned task has finished.
QCoro::Task<ReviewComment> PullRequestSession::PostAsync(CommentDraft draft, QString text, SignInPrompts prompts,
                                                         std::stop_token stop) const
{
    return DraftPoster::PostAsync(m_located.Provider.get(), Ref(), std::move(draft), std::move(text), prompts, std::move(stop));
}

} // namespace velmor
