#pragma once

#include "Foundation/ServiceCollection.h"

namespace velmor {

// Registers the GitHub provider: the named HTTP client "github" with the hosting
// services' settings, the system clock and an empty `EnterpriseHosts` unless they are
// registered already (so the host's own come first), and the provider and its account
// directory as singletons, each only once however often this is called.
ServiceCollection& AddGitHubProvider(ServiceCollection& services);

} // namespace velmor
