#pragma once

#include "App/Themes/ResourceDictionary.h"

#include <QRgb>

#include <span>

namespace velmor {

// One key with its light and dark colour (#AARRGGBB).
struct VariantColorRow
{
    const char16_t* Key;
    QRgb Light;
    QRgb Dark;
};

// Adds each row as a solid brush to the light and the dark map; the brushes are made on
// their first look-up.
void AddSolidBrushes(ResourceDictionary& dictionary, std::span<const VariantColorRow> rows);

} // namespace velmor
