#pragma once

#include "App/Controls/Model/DiffInlineItem.h"
#include "Review/CommentDraft.h"

namespace velmor {

// A pending comment of the user's review that starts a new thread.
class DiffDraftItem final : public DiffInlineItem
{
public:
    DiffDraftItem(QString id, DiffSide side, int line, CommentDraft draft);

    CommentDraft Draft;

    int StartLine() const override;
    QString ToString() const override;

private:
    bool Equals(const DiffInlineItem& other) const override;
};

} // namespace velmor
