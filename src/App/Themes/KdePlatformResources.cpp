/*
 * Supplies the KDE look's colours, fonts, sizes and corner radii as one constant table handed to
 * the base class. The constructor then adds accent colours of its own, which the default layer
 * would otherwise supply.
 */
#include "App/Themes/KdePlatformResources.h"
#include "App/Themes/ResourceKeys.h"

#include <utility>

namespace velmor {

namespace {

// The selection fill repeats the accent 3DAEE9 at alpha 0x33 and 0x3D, about 20 and 24 percent. It
// is a literal, so a change to the accent below does not reach it.
constexpr VariantColorRow KdeBrushes[] = {
    {u"ShellBackground", 0xFFEFF0F1, 0xFF2A2E32},
    {u"LayerBackground", 0xFFFFFFFF, 0xFF1B1E20},
    {u"EditorBackground", 0xFFFCFCFC, 0xFF1B1E20},
    {u"CardBackground", 0xFFFCFCFC, 0xFF31363B},
    {u"CardBorderBrush", 0x38232629, 0x29FCFCFC},
    {u"StrokeBrush", 0x24232629, 0x1AFCFCFC},
    {u"ControlFillBrush", 0xFFFCFCFC, 0xFF31363B},
    {u"ControlStrokeBrush", 0x38232629, 0x29FCFCFC},
    {u"SelectionFillBrush", 0x333DAEE9, 0x3D3DAEE9},
    {u"TextPrimaryBrush", 0xFF232629, 0xFFFCFCFC},
    {u"TextSecondaryBrush", 0xFF646E78, 0xFFA1A9B1},
    {u"TextTertiaryBrush", 0xFF646E78, 0xFFA1A9B1},
};

// Values are matched by position. Neighbours such as 13 and 12.5 or the four radii share a type,
// so swapping them still compiles. The fixed-width list does not end in $Default, which stands for
// a proportional family.
const PlatformResourceTable KdeTable{
    KdeBrushes,
    u"Noto Sans, DejaVu Sans, $Default",
    u"Noto Sans, DejaVu Sans, $Default",
    u"Hack, Noto Sans Mono, DejaVu Sans Mono, Cascadia Mono, Consolas, Menlo",
    13,
    12.5,
    30,
    CornerRadius::Uniform(3),
    CornerRadius::Uniform(6),
    CornerRadius::Uniform(0),
    CornerRadius::Uniform(4),
    u"Ctrl+",
};

} // namespace

KdePlatformResources::KdePlatformResources()
    : PlatformResources(KdeTable)
{
    // The KDE look brings its own accent colour and shades; the other looks take the
    // default layer's.
    constexpr std::pair<QStringView, QRgb> accents[] = {
        {ResourceKeys::SystemAccentColor, 0xFF3DAEE9},
        {ResourceKeys::SystemAccentColorLight1, 0xFF6CC1EE},
        {ResourceKeys::SystemAccentColorLight2, 0xFF93D1F2},
        {ResourceKeys::SystemAccentColorLight3, 0xFFBDE3F7},
        {ResourceKeys::SystemAccentColorDark1, 0xFF2B97D0},
        {ResourceKeys::SystemAccentColorDark2, 0xFF2980B9},
        {ResourceKeys::SystemAccentColorDark3, 0xFF1D5E8A},
    };
    // Entered in the look's own set, these win because the default layer is asked last.
    for (const auto& [key, color] : accents)
        SetEntry(key.toString(), QColor::fromRgba(color));
}

QString KdePlatformResources::Name() const
{
    return QStringLiteral("KdePlatformResources");
}

} // namespace velmor
