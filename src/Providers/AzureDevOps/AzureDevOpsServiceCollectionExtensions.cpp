/*
 * Adds the named HTTP client, then binds one implementation to each of two interfaces, so callers
 * reach them only through those interfaces.
 */
#include "Providers/AzureDevOps/AzureDevOpsServiceCollectionExtensions.h"

#include "Auth/CredentialChain.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpServiceCollectionExtensions.h"
#include "Providers/AzureDevOps/AzureDevOpsAccountDirectory.h"
#include "Providers/AzureDevOps/AzureDevOpsPullRequestProvider.h"

namespace velmor {

ServiceCollection& AddAzureDevOpsProvider(ServiceCollection& services)
{
    AddHttpClient(services, AzureDevOpsPullRequestProvider::HttpClientName, HttpClientOptions::HostingService());
    // The types after the implementation follow its constructor's parameters in order: the client
    // factory, then the credential chain.
    services.TryAddEnumerable<IPullRequestProvider, AzureDevOpsPullRequestProvider, HttpClientFactory, CredentialChain>();
    services.TryAddEnumerable<IAccountDirectory, AzureDevOpsAccountDirectory, HttpClientFactory, CredentialChain>();
    return services;
}

} // namespace velmor
