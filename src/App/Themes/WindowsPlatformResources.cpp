/*
 * Holds the values of the Windows look in constant tables and hands them to the base class through
 * its constructor; the class itself adds just its name.
 */
#include "App/Themes/WindowsPlatformResources.h"

namespace velmor {

namespace {

// Alpha comes first, so 0x0F000000 is black at 15/255, about 6 percent, and shows the surface
// beneath it.
constexpr VariantColorRow WindowsBrushes[] = {
    {u"ShellBackground", 0xFFF3F3F3, 0xFF202020},
    {u"LayerBackground", 0xFFF9F9F9, 0xFF1C1C1C},
    {u"EditorBackground", 0xFFFFFFFF, 0xFF1C1C1C},
    {u"CardBackground", 0xFFFFFFFF, 0xFF2B2B2B},
    {u"CardBorderBrush", 0x0F000000, 0x0FFFFFFF},
    {u"StrokeBrush", 0x12000000, 0x14FFFFFF},
    {u"ControlFillBrush", 0xBFFFFFFF, 0x0FFFFFFF},
    {u"ControlStrokeBrush", 0x12000000, 0x17FFFFFF},
    {u"SelectionFillBrush", 0x0A000000, 0x0FFFFFFF},
    {u"TextPrimaryBrush", 0xFF1B1B1B, 0xFFFFFFFF},
    {u"TextSecondaryBrush", 0xFF5D5D5D, 0xFFC8C8C8},
    {u"TextTertiaryBrush", 0xFF8A8A8A, 0xFF9D9D9D},
};

// Values are matched by position, so their order must follow the table type. The third family list
// has no $Default to fall back on.
const PlatformResourceTable WindowsTable{
    WindowsBrushes,
    u"Segoe UI Variable Text, Segoe UI, $Default",
    u"Segoe UI Variable Display, Segoe UI, $Default",
    u"Cascadia Mono, Cascadia Code, Consolas, Menlo, DejaVu Sans Mono",
    14,
    13,
    32,
    CornerRadius::Uniform(4),
    CornerRadius::Uniform(8),
    CornerRadius{8, 0, 0, 0},
    CornerRadius::Uniform(6),
    u"Ctrl+",
};

} // namespace

WindowsPlatformResources::WindowsPlatformResources()
    : PlatformResources(WindowsTable)
{}

QString WindowsPlatformResources::Name() const
{
    return QStringLiteral("WindowsPlatformResources");
}

} // namespace velmor
