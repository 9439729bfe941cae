/*
 * Expands a table of paired colours into two dictionary entries per row, one for each variant.
 */
#include "App/Themes/ResourceTables.h"

namespace velmor {

void AddSolidBrushes(ResourceDictionary& dictionary, std::span<const VariantColorRow> rows)
{
    for (const VariantColorRow& row : rows) {
        const QString key = QString::fromUtf16(row.Key);
        // Copied so that each factory, run at a later look-up, captures a plain value and not the
        // row.
        const QRgb light = row.Light;
        const QRgb dark = row.Dark;
        dictionary.SetVariantEntry(ThemeVariant::Light, key,
            [light] { return ResourceValue{QBrush(QColor::fromRgba(light))}; });
        dictionary.SetVariantEntry(ThemeVariant::Dark, key,
            [dark] { return ResourceValue{QBrush(QColor::fromRgba(dark))}; });
    }
}

} // namespace velmor
