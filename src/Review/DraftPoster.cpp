/*
 * Turns one draft into a single provider call, a reply or a new thread, and returns the resulting
 * comment; provider failures pass through to the awaiting caller.
 */
#include "Review/DraftPoster.h"

namespace velmor {

// The arguments are taken by value so that they live in the coroutine across suspension. What gets
// posted is text, not draft.Content.
QCoro::Task<ReviewComment> DraftPoster::PostAsync(IPullRequestProvider* provider, PullRequestRef pullRequest, CommentDraft draft,
                                                  QString text, SignInPrompts prompts, std::stop_token stop)
{
    if (draft.ThreadId)
        co_return co_await provider->ReplyAsync(pullRequest, *draft.ThreadId, text, prompts, stop);
    const ReviewThread thread =
        co_await provider->CreateThreadAsync(pullRequest, draft.Anchor, draft.Iteration, draft.BaseIteration, text, prompts, stop);
    // A thread is created with its first comment; without one there is nothing to record.
    if (thread.Comments.empty())
        throw PullRequestProviderException(PullRequestProviderErrorKind::Failed,
                                           provider->DisplayName() + QStringLiteral(" returned a thread without comments."));
    co_return thread.Comments.front();
}

} // namespace velmor
