/*
 * Turns theme resources into the fixed set of brushes a diff paints with, and picks one for a line
 * kind or an inline item. A table pairs each key with a resource name and with what to use when
 * the registry lacks that brush: another key's brush, a built-in colour, or nothing. Resolve walks
 * the table once; the getters then only read the stored brushes, so a theme change needs a new
 * Resolve. Getters that return a pointer can yield null, while NumberForeground and Marker
 * dereference unchecked and depend on their keys having a fallback.
 */
#include "App/Controls/Diff/DiffPalette.h"

#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"

namespace velmor {
namespace {

using Key = DiffPalette::Key;

struct Entry
{
    Key Which;
    // A view that owns no text, so the resource names must outlive this static table.
    QStringView ResourceKey;
    // Opaque ARGB fallback, 0 for none; `SameAs` takes another key's brush instead.
    QRgb Fallback = 0;
    std::optional<Key> SameAs = std::nullopt;
};

// In this order so that a fallback to another key's brush finds it resolved.
const Entry Entries[] = {
    {Key::AddedBackground, ResourceKeys::DiffAddedBackground},
    {Key::AddedGutter, ResourceKeys::DiffAddedGutter},
    {Key::AddedHighlight, ResourceKeys::DiffAddedHighlight},
    {Key::AddedForeground, ResourceKeys::DiffAddedForeground, 0xFF008000},
    {Key::RemovedBackground, ResourceKeys::DiffRemovedBackground},
    {Key::RemovedGutter, ResourceKeys::DiffRemovedGutter},
    {Key::RemovedHighlight, ResourceKeys::DiffRemovedHighlight},
    {Key::RemovedForeground, ResourceKeys::DiffRemovedForeground, 0xFFFF0000},
    {Key::MovedBackground, ResourceKeys::DiffMovedBackground},
    {Key::MovedGutter, ResourceKeys::DiffMovedGutter},
    {Key::MovedForeground, ResourceKeys::DiffMovedForeground, 0xFF800080},
    {Key::MovedChipBackground, ResourceKeys::DiffMovedChipBackground},
    {Key::MovedChipForeground, ResourceKeys::DiffMovedChipForeground, 0, Key::MovedForeground},
    {Key::SinceReview, ResourceKeys::DiffSinceReview, 0xFF1E90FF},
    {Key::CommentAccent, ResourceKeys::DiffCommentAccent, 0xFFDAA520},
    {Key::SuggestionAccent, ResourceKeys::DiffSuggestionAccent, 0xFF20B2AA},
    {Key::HunkBackground, ResourceKeys::DiffHunkBackground},
    {Key::HunkForeground, ResourceKeys::DiffHunkForeground, 0xFF4682B4},
    {Key::FoldBackground, ResourceKeys::DiffFoldBackground},
    {Key::FillerBackground, ResourceKeys::DiffFillerBackground},
    {Key::EmptyHatch, ResourceKeys::DiffEmptyHatch},
    {Key::CollapsedBackground, ResourceKeys::DiffCollapsedBackground},
    {Key::GutterForeground, ResourceKeys::DiffGutterForeground, 0xFF808080},
    {Key::CollapsedForeground, ResourceKeys::DiffCollapsedForeground, 0, Key::GutterForeground},
    {Key::DimForeground, ResourceKeys::DiffDimForeground, 0, Key::GutterForeground},
    {Key::MinimapLine, ResourceKeys::MinimapLine, 0, Key::GutterForeground},
    {Key::MinimapViewport, ResourceKeys::MinimapViewport},
    {Key::MinimapViewportBorder, ResourceKeys::MinimapViewportBorder},
    {Key::Accent, ResourceKeys::AccentBrush, 0xFF1E90FF},
    {Key::OnAccent, ResourceKeys::OnAccentBrush, 0xFFFFFFFF},
};
// Catches a key added to the enum without a row here. Only the sizes are compared; a key without a
// row would keep an empty slot and come back as null from Get.
static_assert(std::size(Entries) == static_cast<size_t>(Key::Count));

// Key values double as array indices, so they have to run from 0 without gaps up to Count.
size_t IndexOf(Key key)
{
    return static_cast<size_t>(key);
}

} // namespace

std::shared_ptr<const DiffPalette> DiffPalette::Resolve(const ResourceRegistry& registry)
{
    auto palette = std::make_shared<DiffPalette>();
    for (const Entry& entry : Entries) {
        std::optional<QBrush>& slot = palette->m_brushes[IndexOf(entry.Which)];
        // The registry's brush wins, then the other key's brush, then the built-in colour. If both
        // MovedChipForeground and MovedForeground are missing, the latter's slot already holds
        // 0xFF800080, and the chip copies it.
        if (const QBrush* brush = registry.TryBrush(entry.ResourceKey))
            slot = *brush;
        else if (entry.SameAs)
            slot = palette->m_brushes[IndexOf(*entry.SameAs)];
        else if (entry.Fallback != 0)
            slot = QBrush(QColor::fromRgba(entry.Fallback));
    }
    return palette;
}

const QBrush* DiffPalette::Get(Key key) const
{
    const std::optional<QBrush>& slot = m_brushes[IndexOf(key)];
    // Points into this palette, so the brush is valid only while the caller keeps the palette
    // alive.
    return slot ? &*slot : nullptr;
}

const QBrush* DiffPalette::LineBackground(DiffLineKind kind) const
{
    switch (kind) {
    case DiffLineKind::Removed: return Get(Key::RemovedBackground);
    case DiffLineKind::Added: return Get(Key::AddedBackground);
    case DiffLineKind::Moved: return Get(Key::MovedBackground);
    case DiffLineKind::Filler:
    case DiffLineKind::Thread:
        // The hatch is preferred for rows without text of their own; the plain filler brush is
        // used only when the theme has no hatch, and the result is null when it has neither.
        if (const QBrush* hatch = Get(Key::EmptyHatch))
            return hatch;
        return Get(Key::FillerBackground);
    case DiffLineKind::Collapsed: return Get(Key::CollapsedBackground);
    case DiffLineKind::Hunk: return Get(Key::HunkBackground);
    case DiffLineKind::Unchanged: return nullptr;
    }
    // Reached only by a value outside the enum; leaving out a default lets compilers warn about a
    // kind not handled above.
    return nullptr;
}

const QBrush* DiffPalette::GutterBackground(DiffLineKind kind) const
{
    switch (kind) {
    case DiffLineKind::Removed: return Get(Key::RemovedGutter);
    case DiffLineKind::Added: return Get(Key::AddedGutter);
    case DiffLineKind::Moved: return Get(Key::MovedGutter);
    // Kinds without a gutter colour reuse the line's background, so gutter and text look
    // continuous; Unchanged gives null here too.
    default: return LineBackground(kind);
    }
}

// The four keys used here have a built-in colour in the table, so their slots are filled in every
// palette made by Resolve. Removing one of those colours would make this dereference null under a
// theme without the brush.
const QBrush& DiffPalette::NumberForeground(DiffLineKind kind) const
{
    switch (kind) {
    case DiffLineKind::Removed: return *Get(Key::RemovedForeground);
    case DiffLineKind::Added: return *Get(Key::AddedForeground);
    case DiffLineKind::Moved: return *Get(Key::MovedForeground);
    default: return *Get(Key::GutterForeground);
    }
}

const QBrush& DiffPalette::Marker(const DiffInlineItem* item) const
{
    return *Get(MarkerKey(item));
}

} // namespace velmor
