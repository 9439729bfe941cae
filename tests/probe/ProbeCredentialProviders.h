#pragma once

#include "Auth/ICredentialProvider.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace velmor::probe {

// The credential providers of the program, in the order it registers them (git's
// credential helper, the GitHub CLI, the Azure CLI), over one shared tool runner. A
// `toolTimeout` replaces every tool's own time-out.
std::vector<std::shared_ptr<ICredentialProvider>> RegisteredCredentialProviders(
    std::optional<std::chrono::milliseconds> toolTimeout = std::nullopt);

} // namespace velmor::probe
