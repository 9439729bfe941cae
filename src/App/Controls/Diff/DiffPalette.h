#pragma once

#include "App/Controls/Model/DiffLineKind.h"
#include "App/Controls/Model/DiffPaletteKey.h"

#include <QBrush>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

namespace velmor {

class DiffInlineItem;
class ResourceRegistry;

// The brushes of a diff for the current theme, resolved once per theme from the registry's
// diff tokens, with built-in fallbacks for the tokens that must never be missing. Replaced,
// never changed; only the cache of syntax brushes grows.
class DiffPalette
{
public:
    using Key = DiffPaletteKey;

    // Looks every key up for the registry's current variant.
    static std::shared_ptr<const DiffPalette> Resolve(const ResourceRegistry& registry);

    // The brush of a key, or null when it is missing and has no fallback (nothing is
    // painted with it).
    const QBrush* Get(Key key) const;

    const QBrush* LineBackground(DiffLineKind kind) const;
    const QBrush* GutterBackground(DiffLineKind kind) const;
    const QBrush& NumberForeground(DiffLineKind kind) const;
    // The marker colour of an inline item (null: a draft or composer's colour).
    const QBrush& Marker(const DiffInlineItem* item) const;

private:
    std::array<std::optional<QBrush>, static_cast<size_t>(Key::Count)> m_brushes;
};

using DiffPalettePtr = std::shared_ptr<const DiffPalette>;

} // namespace velmor
