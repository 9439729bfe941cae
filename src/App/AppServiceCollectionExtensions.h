#pragma once

#include "App/Launch/LaunchOptions.h"
#include "Foundation/ServiceCollection.h"

namespace velmor {

class ISettingsStore;
struct AppSettings;

// The application's own registrations: the launch options, and (each only when nothing
// was registered before) the settings store, the time provider, the review-state store,
// the pull-request locator, the instance registry, the agent commands, the suggestion
// endpoint (one per window), the global git configuration and the window look, the stores
// over the per-user data folder; last, the main window's model (transient).
ServiceCollection& AddVelmorApp(ServiceCollection& services, const LaunchOptions& options);

// The settings as the file holds them now, or the defaults when there is none to use: what
// the factories that depend on settings read when their service is first made.
AppSettings CurrentSettings(ISettingsStore& store);

} // namespace velmor
