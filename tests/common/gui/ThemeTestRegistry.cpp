/*
 * Builds a ResourceRegistry on one application dictionary: the DiffTokens are merged in, the
 * resolved platform theme is applied to the same dictionary, and the preference is set before the
 * caller gets the registry.
 */
#include "gui/ThemeTestRegistry.h"

#include "App/Platform/PlatformTheme.h"
#include "App/Themes/DiffTokens.h"

namespace velmor::test {

std::unique_ptr<ResourceRegistry> RegistryFor(PlatformStyle look, ThemePreference preference)
{
    auto application = std::make_shared<ResourceDictionary>();
    application->MergedDictionaries().push_back(std::make_shared<DiffTokens>());
    PlatformTheme::Resolve(look, std::nullopt).Apply(*application);
    auto registry = std::make_unique<ResourceRegistry>(application);
    registry->SetPreference(preference);
    return registry;
}

} // namespace velmor::test
