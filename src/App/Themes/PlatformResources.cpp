/*
 * Fills a look's dictionary from its constant table during construction. The brush rows go through
 * AddSolidBrushes; the other fields are stored with SetEntry, so one value serves both variants.
 */
#include "App/Themes/PlatformResources.h"

#include "App/Themes/ResourceKeys.h"

namespace velmor {

PlatformResources::PlatformResources(const PlatformResourceTable& table)
{
    AddSolidBrushes(*this, table.Brushes);
    const auto key = [](QStringView name) { return name.toString(); };
    // Without a length this reads up to the terminating zero, so the table's texts must end with
    // one. The characters are copied into the entry.
    const auto text = [](const char16_t* value) { return QString::fromUtf16(value); };
    // The list type matters: ResourceRegistry::Family does not accept a plain string.
    SetEntry(key(ResourceKeys::UiFontFamily), FontFamilyList{text(table.UiFontFamily)});
    SetEntry(key(ResourceKeys::UiDisplayFontFamily), FontFamilyList{text(table.UiDisplayFontFamily)});
    SetEntry(key(ResourceKeys::CodeFontFamily), FontFamilyList{text(table.CodeFontFamily)});
    SetEntry(key(ResourceKeys::UiFontSize), table.UiFontSize);
    SetEntry(key(ResourceKeys::CodeFontSize), table.CodeFontSize);
    SetEntry(key(ResourceKeys::ToolbarControlHeight), table.ToolbarControlHeight);
    SetEntry(key(ResourceKeys::ControlCornerRadius), table.ControlCornerRadius);
    SetEntry(key(ResourceKeys::OverlayCornerRadius), table.OverlayCornerRadius);
    SetEntry(key(ResourceKeys::LayerCornerRadius), table.LayerCornerRadius);
    SetEntry(key(ResourceKeys::CardCornerRadius), table.CardCornerRadius);
    SetEntry(key(ResourceKeys::ShortcutModifierLabel), text(table.ShortcutModifierLabel));
}

} // namespace velmor
