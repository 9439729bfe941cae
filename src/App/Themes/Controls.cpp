#include "App/Themes/Controls.h"

#include "App/Themes/Icons.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceTables.h"

namespace velmor {

namespace {

constexpr VariantColorRow ControlBrushes[] = {
    {u"OnAccentBrush", 0xFFFFFFFF, 0xFF000000},
    {u"InfoBarInformationalBackground", 0xFFF6F6F6, 0xFF2B2B2B},
    {u"InfoBarSuccessBackground", 0xFFDFF6DD, 0xFF393D1B},
    {u"InfoBarWarningBackground", 0xFFFFF4CE, 0xFF433519},
    {u"InfoBarErrorBackground", 0xFFFDE7E9, 0xFF442726},
    {u"InfoBarSuccessIcon", 0xFF0F7B0F, 0xFF6CCB5F},
    {u"InfoBarWarningIcon", 0xFF9D5D00, 0xFFFCE100},
    {u"InfoBarErrorIcon", 0xFFC42B1C, 0xFFFF99A4},
    {u"ChangesBadgeBackground", 0x38E3B341, 0x38E3B341},
    {u"ChangesBadgeForeground", 0xFF7A5200, 0xFFF0CF7A},
};

} // namespace

Controls::Controls()
{
    // Every icon geometry and the app mark are reachable wherever the control styles are.
    MergedDictionaries().push_back(std::make_shared<Icons>());
    // The accent brush follows the accent colour live: a look that brings its own shades
    // recolours it without a copy here.
    const QString accent = ResourceKeys::AccentBrush.toString();
    SetVariantEntry(ThemeVariant::Light, accent,
        [] { return ResourceValue{ResourceReference{ResourceKeys::SystemAccentColorDark1.toString()}}; });
    SetVariantEntry(ThemeVariant::Dark, accent,
        [] { return ResourceValue{ResourceReference{ResourceKeys::SystemAccentColorLight2.toString()}}; });
    AddSolidBrushes(*this, ControlBrushes);
}

QString Controls::Name() const
{
    return QStringLiteral("Controls");
}

} // namespace velmor
