#pragma once

#include "App/Themes/IPlatformResources.h"
#include "App/Themes/ResourceDictionary.h"
#include "App/Themes/ResourceTables.h"

namespace velmor {

// What one look defines: its twelve surface, stroke and text brushes per variant, its font
// families, sizes, corner radii and shortcut modifier label.
struct PlatformResourceTable
{
    std::span<const VariantColorRow> Brushes;
    const char16_t* UiFontFamily;
    const char16_t* UiDisplayFontFamily;
    const char16_t* CodeFontFamily;
    double UiFontSize;
    double CodeFontSize;
    double ToolbarControlHeight;
    CornerRadius ControlCornerRadius;
    CornerRadius OverlayCornerRadius;
    CornerRadius LayerCornerRadius;
    CornerRadius CardCornerRadius;
    const char16_t* ShortcutModifierLabel;
};

// A look's resource set, filled from its table when constructed and never changed after.
class PlatformResources : public ResourceDictionary, public IPlatformResources
{
protected:
    explicit PlatformResources(const PlatformResourceTable& table);
};

} // namespace velmor
