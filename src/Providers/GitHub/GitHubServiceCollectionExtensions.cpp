/*
 * Wires the GitHub services into the collection, leaving earlier registrations of the clock and
 * the host list in place.
 */
#include "Providers/GitHub/GitHubClient.h"
#include "Providers/GitHub/GitHubServiceCollectionExtensions.h"

#include "Auth/CredentialChain.h"
#include "Foundation/SystemTimeProvider.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpServiceCollectionExtensions.h"
#include "Providers/GitHub/GitHubAccountDirectory.h"
#include "Providers/GitHub/GitHubPullRequestProvider.h"
#include "Review/EnterpriseHosts.h"

namespace velmor {

ServiceCollection& AddGitHubProvider(ServiceCollection& services)
{
    AddHttpClient(services, GitHubClient::HttpClientName, HttpClientOptions::HostingService());
    services.TryAddSingleton<TimeProvider, SystemTimeProvider>();
    // Registered as a singleton so that a later Set on this instance reaches the provider that
    // shares it.
    services.TryAddSingleton<EnterpriseHosts>();
    // Enumerable registration lets providers of other services stand beside this one under the
    // same interface.
    services.TryAddEnumerable<IPullRequestProvider, GitHubPullRequestProvider, HttpClientFactory, CredentialChain, TimeProvider,
                              EnterpriseHosts>();
    services.TryAddEnumerable<IAccountDirectory, GitHubAccountDirectory, HttpClientFactory, CredentialChain, TimeProvider>();
    return services;
}

} // namespace velmor
