#include "App/Controls/Diff/ReviewCalls.h"

#include "App/Controls/Diff/IDiffCommentHost.h"

namespace velmor::ReviewCalls {

// The comments and suggestions view models are not part of the build yet, so no host can
// give one and there is nothing to call: each of these does what it does without one.

void SetThreadStatus(const IDiffCommentHost&, const QString&, ThreadStatus) {}

void DeleteComment(const IDiffCommentHost&, const QString&, const QString&) {}

void DiscardDraft(const IDiffCommentHost&, const QString&) {}

void PostSuggestion(const IDiffCommentHost&, const QString&) {}

void AddSuggestionToReview(const IDiffCommentHost&, const QString&) {}

} // namespace velmor::ReviewCalls
