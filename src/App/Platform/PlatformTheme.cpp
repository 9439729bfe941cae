/*
 * Settles which look applies and swaps that look's resource set into a dictionary, recognising
 * sets of any look by their shared interface.
 */
#include "App/Platform/PlatformTheme.h"

#include "App/Themes/IPlatformResources.h"
#include "App/Themes/KdePlatformResources.h"
#include "App/Themes/MacPlatformResources.h"
#include "App/Themes/WindowsPlatformResources.h"

namespace velmor {

PlatformTheme PlatformTheme::Resolve(std::optional<PlatformStyle> commandLine, std::optional<PlatformStyle> setting)
{
    return PlatformTheme(commandLine.value_or(setting.value_or(PlatformStyle::Windows)));
}

std::shared_ptr<ResourceDictionary> PlatformTheme::CreateResources(PlatformStyle style)
{
    switch (style) {
    case PlatformStyle::Mac:
        return std::make_shared<MacPlatformResources>();
    case PlatformStyle::Kde:
        return std::make_shared<KdePlatformResources>();
    case PlatformStyle::Windows:
        // Leaves the switch, so Windows and values outside the enumeration share the return below.
        break;
    }
    return std::make_shared<WindowsPlatformResources>();
}

void PlatformTheme::Apply(ResourceDictionary& resources) const
{
    auto& merged = resources.MergedDictionaries();
    // Runs backwards because erasing shifts only the entries behind the index, which were already
    // visited. Three entries are visited as 2, 1, 0, and the test before the decrement ends the
    // loop without wrapping the unsigned index.
    for (auto index = merged.size(); index-- > 0;)
        if (dynamic_cast<const IPlatformResources*>(merged[index].get()))
            merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(index));
    merged.push_back(CreateResources(m_platform));
}

} // namespace velmor
