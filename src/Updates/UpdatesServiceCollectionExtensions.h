#pragma once

#include "Foundation/ServiceCollection.h"
#include "Updates/UpdatesOptions.h"

namespace velmor {

// The named client "downloads-server" for the options' server, and IUpdateService as one
// UpdateServerClient over it. Fails with ArgumentException when the server address is not
// https.
ServiceCollection& AddVelmorUpdates(ServiceCollection& services, const UpdatesOptions& options);

} // namespace velmor
