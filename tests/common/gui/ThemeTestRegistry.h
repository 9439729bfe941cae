#pragma once

#include "App/Settings/PlatformStyle.h"
#include "App/Settings/ThemePreference.h"
#include "App/Themes/ResourceRegistry.h"

#include <memory>

namespace velmor::test {

// A registry as the application builds it: the change colours first, then the look's set.
std::unique_ptr<ResourceRegistry> RegistryFor(PlatformStyle look, ThemePreference preference = ThemePreference::Light);

} // namespace velmor::test
