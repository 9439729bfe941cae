#pragma once

#include "Review/ThreadStatus.h"

#include <QString>

namespace velmor {

class IDiffCommentHost;

// The review view models' operations that card buttons reach through the comment host.
// Each does nothing when the host has no such view model; the asynchronous ones run on
// their own, and their failures are the view models' to report.
namespace ReviewCalls {

void SetThreadStatus(const IDiffCommentHost& host, const QString& threadId, ThreadStatus status);
void DeleteComment(const IDiffCommentHost& host, const QString& threadId, const QString& commentId);
void DiscardDraft(const IDiffCommentHost& host, const QString& draftId);
void PostSuggestion(const IDiffCommentHost& host, const QString& key);
void AddSuggestionToReview(const IDiffCommentHost& host, const QString& key);

} // namespace ReviewCalls
} // namespace velmor
