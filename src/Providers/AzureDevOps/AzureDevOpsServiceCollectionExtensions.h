#pragma once

#include "Foundation/ServiceCollection.h"

namespace velmor {

// Registers Azure DevOps: the named client "azure-devops" with the hosting services'
// time-outs and resilience pipeline, then the provider and the account directory as plain
// singletons beside GitHub's, each unless that same implementation is already registered.
// The credential chain comes from AddVelmorAuth.
ServiceCollection& AddAzureDevOpsProvider(ServiceCollection& services);

} // namespace velmor
