#pragma once

#include "App/Platform/PlatformTheme.h"
#include "App/Settings/ThemePreference.h"
#include "App/Themes/ResourceRegistry.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QObject>

#include <memory>
#include <optional>
#include <stop_token>

namespace velmor {

class SystemColorScheme;
class ThemeApplier;

// The application's look as the desktop start sets it up: the resource dictionary with the
// change colours first and the look's set last, the registry over it (made the current
// one), and the applier that carries it into the toolkit. It follows the desktop's light
// or dark choice while the preference is "system".
class AppTheme : public QObject
{
    Q_OBJECT

public:
    // Needs a QApplication. The platform palette is read here, before the applier replaces
    // it, for the colour scheme's fallback.
    explicit AppTheme(const PlatformTheme& theme, QObject* parent = nullptr);
    ~AppTheme() override;

    // The application's theme, set up by the start (null before, and once it is gone).
    static AppTheme* Current();

    ResourceRegistry& Registry() { return *m_registry; }

    // Asks the desktop portal on `bus` once (the start awaits this before showing the
    // window) and passes on its live changes; a portal that is missing, broken or silent
    // gives the platform palette's answer.
    QCoro::Task<ThemeVariant> FollowSystemAsync(QDBusConnection bus, std::stop_token stop);

    void SetPreference(ThemePreference preference);
    // A code font size in logical pixels, or none for the look's own.
    void SetCodeFontSize(std::optional<double> size);

    // The application dictionary with the change colours and the look's set, as the start
    // builds it.
    static std::shared_ptr<ResourceDictionary> CreateApplicationResources(const PlatformTheme& theme);

private:
    QColor m_platformWindowColor;
    std::unique_ptr<ResourceRegistry> m_registry;
    std::unique_ptr<ThemeApplier> m_applier;
    SystemColorScheme* m_scheme = nullptr;
};

} // namespace velmor
