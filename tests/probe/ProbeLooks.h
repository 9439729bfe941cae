#pragma once

#include "App/Settings/PlatformStyle.h"
#include "App/Settings/ThemePreference.h"

#include <QString>

namespace velmor::probe {

// "windows", "mac" or "kde"; fails with a sentence otherwise.
PlatformStyle ParseLook(const QString& text);
// "light" or "dark"; fails with a sentence otherwise.
ThemePreference ParseTheme(const QString& text);

} // namespace velmor::probe
