/*
 * Builds the list of credential providers that the probe's commands work with, each given the same
 * tool runner on the system clock and its own time limits.
 */
#include "ProbeCredentialProviders.h"

#include "Auth/AzureCliProvider.h"
#include "Auth/GitCredentialManagerProvider.h"
#include "Auth/GitHubCliProvider.h"
#include "Auth/ToolProcessRunner.h"
#include "Foundation/TimeProvider.h"

namespace velmor::probe {

std::vector<std::shared_ptr<ICredentialProvider>> RegisteredCredentialProviders(std::optional<std::chrono::milliseconds> toolTimeout)
{
    // The providers share ownership of the runner, so it lives as long as the last of them. A
    // given time-out of 500 ms replaces both the interactive and the silent limit of the first
    // provider.
    const auto runner = std::make_shared<ToolProcessRunner>(TimeProvider::System());
    return {
        std::make_shared<GitCredentialManagerProvider>(
            runner, toolTimeout.value_or(GitCredentialManagerProvider::DefaultInteractiveTimeout),
            toolTimeout.value_or(GitCredentialManagerProvider::DefaultSilentTimeout)),
        std::make_shared<GitHubCliProvider>(runner, toolTimeout.value_or(GitHubCliProvider::DefaultTimeout)),
        std::make_shared<AzureCliProvider>(runner, toolTimeout.value_or(AzureCliProvider::DefaultTimeout)),
    };
}

} // namespace velmor::probe
