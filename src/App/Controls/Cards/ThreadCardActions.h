#pragma once

#include "Review/CommentDraft.h"
#include "Review/ReviewComment.h"
#include "Review/ThreadStatus.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace velmor {

// What a thread or draft card can do, handed to it by the diff control. The callbacks lead
// to the comments view model through the comment host; a card without a record is
// read-only. The composers are unparented: the card that takes the record adopts them.
// (Callbacks have no equality, and nothing compares two records.)
struct ThreadCardActions
{
    // The reply composer of a thread card's footer; null for none.
    QPointer<QWidget> Composer;
    // Sets the thread's status.
    std::function<void(ThreadStatus)> SetStatus;
    // Whether a published comment is the user's own; none means never.
    std::function<bool(const ReviewComment&)> IsOwn;
    // Starts editing a published comment; none when comments cannot be edited here.
    std::function<void(const ReviewComment&)> Edit;
    // Deletes a published comment.
    std::function<void(const ReviewComment&)> Delete;
    // Starts editing a pending draft.
    std::function<void(const CommentDraft&)> EditDraft;
    // Discards a pending draft.
    std::function<void(const CommentDraft&)> DiscardDraft;
    // The in-place editor of what is being edited, shown in place of its body; null for none.
    QPointer<QWidget> EditComposer;

    bool IsOwnComment(const ReviewComment& comment) const { return IsOwn && IsOwn(comment); }
};

} // namespace velmor
