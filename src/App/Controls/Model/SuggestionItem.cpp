/*
 * Wraps a stored suggestion as an inline item of the diff: it builds the suggestion's key, works
 * out the first line covered and compares the payload besides the base.
 */
#include "App/Controls/Model/SuggestionItem.h"
#include "Foundation/ArgumentException.h"

#include <algorithm>
#include "Foundation/RecordText.h"

namespace velmor {

SuggestionItem::SuggestionItem(QString id, DiffSide side, int line, StoredSuggestion suggestion)
    : DiffInlineItem(std::move(id), side, line)
    , Suggestion(std::move(suggestion))
{
}

QString SuggestionItem::KeyOf(const StoredSuggestion* suggestion)
{
    if (!suggestion)
        throw ArgumentNullException(QStringLiteral("suggestion"));
    return QStringLiteral("suggestion:") + suggestion->SourceId + QLatin1Char(':') + suggestion->Suggestion.Id;
}

int SuggestionItem::StartLine() const
{
    const int start = Suggestion.Suggestion.Anchor.StartLine;
    return start >= 0 ? std::min(Line, start) : Line;
}

QString SuggestionItem::ToString() const
{
    return RecordText(QStringLiteral("SuggestionItem"))
        .Add("Id", Id).Add("Side", Side).Add("Line", Line).Add("StartLine", StartLine()).Add("StartsExpanded", StartsExpanded())
        .Add("Suggestion", Suggestion)
        .Text();
}

bool SuggestionItem::Equals(const DiffInlineItem& other) const
{
    // The cast checks nothing itself, so other must be a SuggestionItem by the time it runs.
    return SameBase(other) && Suggestion == static_cast<const SuggestionItem&>(other).Suggestion;
}

} // namespace velmor
