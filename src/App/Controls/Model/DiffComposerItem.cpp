/*
 * Implements the construction, text form and value comparison of the new-comment composer item.
 */
#include "App/Controls/Model/DiffComposerItem.h"
#include "Foundation/RecordText.h"

namespace velmor {

DiffComposerItem::DiffComposerItem(QString id, DiffSide side, int line, int firstLine)
    : DiffInlineItem(std::move(id), side, line)
    , FirstLine(firstLine)
{
}

QString DiffComposerItem::ToString() const
{
    return RecordText(QStringLiteral("DiffComposerItem"))
        .Add("Id", Id).Add("Side", Side).Add("Line", Line).Add("StartLine", StartLine()).Add("StartsExpanded", StartsExpanded())
        .Add("FirstLine", FirstLine)
        .Text();
}

bool DiffComposerItem::Equals(const DiffInlineItem& other) const
{
    // The cast is sound because the base's operator== compares the typeids before it calls Equals;
    // SameBase leaves FirstLine out, so it is compared here.
    return SameBase(other) && FirstLine == static_cast<const DiffComposerItem&>(other).FirstLine;
}

} // namespace velmor
