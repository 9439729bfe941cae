/*
 * Gives the accent colour and its six shades one plain entry each, not split by variant.
 */
#include "App/Themes/DefaultThemeResources.h"

#include "App/Themes/ResourceKeys.h"

#include <utility>

namespace velmor {

DefaultThemeResources::DefaultThemeResources()
{
    constexpr std::pair<QStringView, QRgb> accents[] = {
        {ResourceKeys::SystemAccentColor, 0xFF0078D4},
        {ResourceKeys::SystemAccentColorLight1, 0xFF429CE3},
        {ResourceKeys::SystemAccentColorLight2, 0xFF76B9ED},
        {ResourceKeys::SystemAccentColorLight3, 0xFFA6D8FF},
        {ResourceKeys::SystemAccentColorDark1, 0xFF005A9E},
        {ResourceKeys::SystemAccentColorDark2, 0xFF004275},
        {ResourceKeys::SystemAccentColorDark3, 0xFF002642},
    };
    // The variant is chosen by whoever refers to a shade: the accent brush in Controls takes Dark1
    // in the light variant and Light2 in the dark one.
    for (const auto& [key, color] : accents)
        SetEntry(key.toString(), QColor::fromRgba(color));
}

QString DefaultThemeResources::Name() const
{
    return QStringLiteral("default");
}

} // namespace velmor
