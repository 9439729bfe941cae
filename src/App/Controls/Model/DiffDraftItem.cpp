/*
 * Implements a pending draft's inline item: its range start, its text form and its comparison by
 * value.
 */
#include "App/Controls/Model/DiffDraftItem.h"
#include "App/Controls/Model/AnchorRange.h"
#include "Foundation/RecordText.h"

namespace velmor {

DiffDraftItem::DiffDraftItem(QString id, DiffSide side, int line, CommentDraft draft)
    : DiffInlineItem(std::move(id), side, line)
    , Draft(std::move(draft))
{
}

int DiffDraftItem::StartLine() const
{
    return AnchorRangeStart(Line, Draft.Anchor);
}

QString DiffDraftItem::ToString() const
{
    return RecordText(QStringLiteral("DiffDraftItem"))
        .Add("Id", Id).Add("Side", Side).Add("Line", Line).Add("StartLine", StartLine()).Add("StartsExpanded", StartsExpanded())
        .Add("Draft", Draft)
        .Text();
}

bool DiffDraftItem::Equals(const DiffInlineItem& other) const
{
    // The base's operator== has already matched the typeids, which makes the cast valid.
    return SameBase(other) && Draft == static_cast<const DiffDraftItem&>(other).Draft;
}

} // namespace velmor
