/*
 * Picks an inline item's marker colour by its dynamic type.
 */
#include "App/Controls/Model/DiffPaletteKey.h"

#include "App/Controls/Model/DiffThread.h"
#include "App/Controls/Model/SuggestionItem.h"

namespace velmor {

DiffPaletteKey MarkerKey(const DiffInlineItem* item)
{
    // dynamic_cast of a null pointer gives null, so a null item passes both tests and ends at the
    // default accent.
    if (const auto* thread = dynamic_cast<const DiffThread*>(item))
        return thread->Thread.IsResolved() ? DiffPaletteKey::DimForeground : DiffPaletteKey::CommentAccent;
    if (dynamic_cast<const SuggestionItem*>(item))
        return DiffPaletteKey::SuggestionAccent;
    return DiffPaletteKey::CommentAccent;
}

} // namespace velmor
