#pragma once

#include "Auth/AuthOptions.h"
#include "Foundation/ServiceCollection.h"

namespace velmor {

// Registers the credential layer: the time provider (unless one is registered), the
// options, the four token providers in the order the chain asks them (git's credential
// helper, the GitHub CLI, the Azure CLI, the Microsoft sign-in) and the chain itself.
// The sign-in's HTTP client "entra-sign-in", its keyring store and its browser are
// try-added, so that a fake registered first wins.
ServiceCollection& AddVelmorAuth(ServiceCollection& services, const AuthOptions& options);

} // namespace velmor
