/*
 * Publishes a review by walking its drafts in order and then casting the vote, with the stop token
 * checked before each step. A result object fills up as the steps succeed, so whatever ends the
 * run early, the catch blocks can hand back what was already posted.
 */
#include "Review/ReviewSubmissionResult.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/OperationCanceledException.h"
#include "Review/DraftPoster.h"

#include <QStringList>

namespace velmor {

QCoro::Task<ReviewSubmissionResult> ReviewSubmissionResult::PostOneByOneAsync(IPullRequestProvider* provider,
                                                                              PullRequestRef pullRequest,
                                                                              ReviewSubmission submission,
                                                                              SignInPrompts prompts, std::stop_token stop)
{
    // Inside a coroutine the exception is stored in the task, so a caller meets it when awaiting,
    // not at the call itself.
    if (!provider)
        throw ArgumentNullException(QStringLiteral("provider"));

    ReviewSubmissionResult result;
    try {
        for (const CommentDraft& draft : submission.Drafts) {
            OperationCanceledException::ThrowIfCancellationRequested(stop);
            ReviewComment posted = co_await DraftPoster::PostAsync(provider, pullRequest, draft, draft.Content, prompts, stop);
            // Recorded only after the await has returned, so a draft whose posting throws is not
            // listed. Two drafts with the same id leave one entry, holding the later comment.
            result.Posted.insert_or_assign(draft.Id, std::move(posted));
        }
        if (submission.Vote) {
            if (!submission.Reviewer)
                throw ArgumentException(QStringLiteral("A vote needs a reviewer."), QStringLiteral("submission"));
            OperationCanceledException::ThrowIfCancellationRequested(stop);
            co_await provider->VoteAsync(pullRequest, *submission.Reviewer, *submission.Vote, prompts, stop);
            result.Voted = true;
        }
    } catch (const PullRequestProviderException& failure) {
        result.Voted = false;
        result.Failure = std::make_shared<const PullRequestProviderException>(failure);
    } catch (const OperationCanceledException&) {
        // With nothing posted the cancellation passes on unchanged. If the stop is noticed before
        // the second of three drafts, Posted holds one entry and the result carries a Failure
        // instead.
        if (result.Posted.empty())
            throw;
        result.Voted = false;
        result.Failure = CancelledAfterPosting();
    }
    co_return result;
}

std::shared_ptr<const PullRequestProviderException> ReviewSubmissionResult::CancelledAfterPosting()
{
    return std::make_shared<const PullRequestProviderException>(
        PullRequestProviderErrorKind::Failed, QStringLiteral("The review was cancelled after some of its comments were posted."));
}

QString ReviewSubmissionResult::ToString() const
{
    QStringList posted;
    for (const auto& [draftId, comment] : Posted)
        posted.append(draftId + QStringLiteral(": ") + comment.ToString());
    return RecordText(QStringLiteral("ReviewSubmissionResult"))
        .Add("Posted", posted).Add("Voted", Voted).Add("Failure", Failure)
        .Text();
}

} // namespace velmor
