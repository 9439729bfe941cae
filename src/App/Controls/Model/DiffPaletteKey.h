#pragma once

#include <cstddef>

namespace velmor {

class DiffInlineItem;

// The colours a diff is painted with, each resolved from a theme token by the diff
// palette. Widget-free tables (gutter, minimap, ruler) name colours by these keys.
enum class DiffPaletteKey {
    AddedBackground, AddedGutter, AddedHighlight, AddedForeground,
    RemovedBackground, RemovedGutter, RemovedHighlight, RemovedForeground,
    MovedBackground, MovedGutter, MovedForeground, MovedChipBackground, MovedChipForeground,
    SinceReview, CommentAccent, SuggestionAccent,
    HunkBackground, HunkForeground, FoldBackground, FillerBackground, EmptyHatch,
    CollapsedBackground, GutterForeground, CollapsedForeground, DimForeground,
    MinimapLine, MinimapViewport, MinimapViewportBorder, Accent, OnAccent,
    Count
};

// The marker colour of an inline item: resolved threads dim, open threads, drafts and
// composers (and none) in the comment accent, suggestions in their own accent.
DiffPaletteKey MarkerKey(const DiffInlineItem* item);

} // namespace velmor
