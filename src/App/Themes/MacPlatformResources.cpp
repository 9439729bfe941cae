/*
 * Supplies the macOS look's colours, fonts, sizes and corner radii as one constant table handed to
 * the base class; the constructor adds nothing to it.
 */
#include "App/Themes/MacPlatformResources.h"

namespace velmor {

namespace {

// Several fills are translucent and take their final colour from what lies beneath: the dark card,
// white at alpha 0x0A (about 4 percent), over the shell's 1E1E20 comes out near 272729.
constexpr VariantColorRow MacBrushes[] = {
    {u"ShellBackground", 0xFFFFFFFF, 0xFF1E1E20},
    {u"LayerBackground", 0xDBF4F4F7, 0xCC2C2C30},
    {u"EditorBackground", 0xFFFFFFFF, 0xFF1E1E20},
    {u"CardBackground", 0xFFFFFFFF, 0x0AFFFFFF},
    {u"CardBorderBrush", 0x12000000, 0x14FFFFFF},
    {u"StrokeBrush", 0x14000000, 0x14FFFFFF},
    {u"ControlFillBrush", 0xCCFFFFFF, 0x12FFFFFF},
    {u"ControlStrokeBrush", 0x1A000000, 0x1FFFFFFF},
    {u"SelectionFillBrush", 0x14000000, 0x29FFFFFF},
    {u"TextPrimaryBrush", 0xFF1D1D1F, 0xFFF2F2F4},
    {u"TextSecondaryBrush", 0xFF6E6E73, 0xFFA1A1A8},
    {u"TextTertiaryBrush", 0xFF8E8E93, 0xFF7C7C84},
};

// Matched by position, so the order has to follow the fields of PlatformResourceTable.
const PlatformResourceTable MacTable{
    MacBrushes,
    u"SF Pro Text, .AppleSystemUIFont, Helvetica Neue, $Default",
    u"SF Pro Display, .AppleSystemUIFont, Helvetica Neue, $Default",
    u"SF Mono, Menlo, Monaco, Cascadia Mono, Consolas, DejaVu Sans Mono",
    13,
    12.5,
    28,
    CornerRadius::Uniform(6),
    CornerRadius::Uniform(10),
    CornerRadius::Uniform(16),
    CornerRadius::Uniform(10),
    u"⌘",
};

} // namespace

MacPlatformResources::MacPlatformResources()
    : PlatformResources(MacTable)
{}

QString MacPlatformResources::Name() const
{
    return QStringLiteral("MacPlatformResources");
}

} // namespace velmor
