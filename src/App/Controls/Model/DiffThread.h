#pragma once

#include "App/Controls/Model/DiffInlineItem.h"
#include "Review/CommentDraft.h"
#include "Review/ReviewThread.h"

namespace velmor {

using CommentDraftListPtr = std::shared_ptr<const std::vector<CommentDraft>>;

// A published comment thread with the user's unpublished replies to it.
class DiffThread final : public DiffInlineItem
{
public:
    DiffThread(QString id, DiffSide side, int line, ReviewThread thread, CommentDraftListPtr pendingReplies);

    ReviewThread Thread;
    // Compared by value (none and an empty list alike): the comments view model lists new
    // objects every time it lists the items, and a thread that stayed the same must keep
    // its card, with the reply being typed in it.
    CommentDraftListPtr PendingReplies;

    int StartLine() const override;
    bool StartsExpanded() const override { return !Thread.IsResolved(); }
    QString ToString() const override;

private:
    bool Equals(const DiffInlineItem& other) const override;
};

} // namespace velmor
