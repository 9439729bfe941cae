#include "App/Controls/Diff/ReviewCalls.h"

#include "App/Controls/Diff/IDiffCommentHost.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "App/ViewModels/ReviewSuggestionsViewModel.h"
#include "Foundation/Detach.h"

namespace velmor::ReviewCalls {

// The view models report their own failures and outlive nothing they start: the writes run
// detached, and the buttons that started them do not wait.

void SetThreadStatus(const IDiffCommentHost& host, const QString& threadId, ThreadStatus status)
{
    if (ReviewCommentsViewModel* comments = host.Comments())
        Detach(comments->SetThreadStatusAsync(threadId, status));
}

void DeleteComment(const IDiffCommentHost& host, const QString& threadId, const QString& commentId)
{
    if (ReviewCommentsViewModel* comments = host.Comments())
        Detach(comments->DeleteCommentAsync(threadId, commentId));
}

void DiscardDraft(const IDiffCommentHost& host, const QString& draftId)
{
    if (ReviewCommentsViewModel* comments = host.Comments())
        Detach(comments->DiscardDraft(draftId));
}

void PostSuggestion(const IDiffCommentHost& host, const QString& key)
{
    if (ReviewSuggestionsViewModel* suggestions = host.Suggestions())
        Detach(suggestions->PostAsync(key, std::nullopt));
}

void AddSuggestionToReview(const IDiffCommentHost& host, const QString& key)
{
    if (ReviewSuggestionsViewModel* suggestions = host.Suggestions())
        Detach(suggestions->AddToReview(key, std::nullopt));
}

} // namespace velmor::ReviewCalls
