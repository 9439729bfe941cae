#pragma once

#include "ProbeArgs.h"

#include "App/Settings/PlatformStyle.h"
#include "App/Settings/ThemePreference.h"
#include "App/Themes/ResourceRegistry.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace velmor::probe {

// A look's name (ProbeLooks) or any whole number, for a value outside the looks.
PlatformStyle ParseLookOrNumber(const QString& text);
// "light", "dark" or "system".
ThemePreference ParseThemePreference(const QString& text);

// A resource as the probe prints it; a family list gives the family it resolves to.
QString ResourceValueText(const ResourceRegistry& registry, QStringView key, const ResourceValue& value);

// A registry as the application builds it for "--look" (default windows) and "--variant"
// (default light), taken from the arguments.
std::unique_ptr<ResourceRegistry> RegistryFromArgs(ProbeArgs& args);

} // namespace velmor::probe

namespace velmor {
class AppTheme;
}

namespace velmor::probe {

class ScriptSession;

// The look of a `ui` script's window: made from "--look" and "--theme" when either is
// given, or when a root or a line needs it (with the Windows look, light); the lines
// "theme light|dark|system" and "code-font-size N|none" change it.
class ScriptTheme
{
public:
    explicit ScriptTheme(ProbeArgs& args);
    ~ScriptTheme();

    // Follows the desktop's scheme on the session bus when "--theme system" was given.
    QCoro::Task<> StartAsync();
    void AddWords(ScriptSession& session);

    // The script's theme, made now if it was not asked for (null outside a `ui` script).
    static AppTheme* Require();
    // The look of the theme Require makes, unless "--look" chose one or it exists already.
    static void PreferLook(PlatformStyle look);
    // What "--look" and "--theme" asked for (none outside a `ui` script), for a root whose
    // window would otherwise take them from the settings or its own command line.
    static std::optional<PlatformStyle> AskedLook();
    static std::optional<ThemePreference> AskedPreference();

private:
    std::optional<PlatformStyle> m_look;
    std::optional<ThemePreference> m_preference;
};

} // namespace velmor::probe
