#pragma once

#include "App/Services/System/CommandOnPath.h"
#include "App/Services/System/GitToolRegistration.h"
#include "App/Settings/AppSettings.h"
#include "App/Settings/ISettingsStore.h"

#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmor {

class IAccountDirectory;
class PullRequestLocator;
class TimeProvider;

// What the setup wizard is given: the settings and the one way it changes them, the
// services it registers accounts, git and the command with, and the facts of this
// computer and build. It holds callbacks, so it has no equality.
struct SetupServices
{
    // The current settings.
    std::function<AppSettings()> Settings;
    // Stores a change of the settings and applies the result at once. The change replaces
    // only the members the wizard sets, so what another process wrote meanwhile is kept;
    // a failed write fails the task with its sentence.
    std::function<QCoro::Task<>(SettingsChange change)> Apply;
    std::shared_ptr<PullRequestLocator> Locator;
    // One per provider, told apart by ProviderId.
    std::vector<std::shared_ptr<IAccountDirectory>> Directories;
    std::shared_ptr<GitToolRegistration> GitTools;
    velmor::CommandOnPath CommandOnPath;
    QString HomeDirectory;
    std::optional<QString> PathVariable;
    // The executable's path, or "velmor" when the program cannot tell it.
    QString Velmor;
    QString Version;
    std::shared_ptr<velmor::TimeProvider> TimeProvider;
    // Where the daily update check asks; none when this copy has nowhere to look.
    std::optional<QUrl> UpdateServer;
};

} // namespace velmor
