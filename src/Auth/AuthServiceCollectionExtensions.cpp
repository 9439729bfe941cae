/*
 * Wires the credential layer into a service collection. The options and the parts that the
 * providers need come first, then the four providers under one shared interface, and last the
 * chain, which takes them as a group. Nothing is signed in and no tool is started here.
 */
#include "Auth/AuthServiceCollectionExtensions.h"

#include "Auth/AzureCliProvider.h"
#include "Auth/CredentialChain.h"
#include "Auth/Entra/EntraPublicClient.h"
#include "Auth/Entra/KeychainSecretStore.h"
#include "Auth/Entra/SystemBrowserLauncher.h"
#include "Auth/GitCredentialManagerProvider.h"
#include "Auth/GitHubCliProvider.h"
#include "Auth/MsalProvider.h"
#include "Auth/ToolProcessRunner.h"
#include "Foundation/SystemTimeProvider.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpServiceCollectionExtensions.h"

namespace velmor {

ServiceCollection& AddVelmorAuth(ServiceCollection& services, const AuthOptions& options)
{
    services.TryAddSingleton<TimeProvider, SystemTimeProvider>();
    // Registers a copy, so later changes to the caller's options do not reach the providers.
    services.AddSingleton<AuthOptions>(std::make_shared<AuthOptions>(options));

    AddHttpClient(services, EntraPublicClient::HttpClientName, EntraPublicClient::SignInClientOptions());
    services.TryAddSingleton<ISecretStore>([](ServiceProvider&) { return std::make_shared<KeychainSecretStore>(); });
    services.TryAddSingleton<IBrowserLauncher, SystemBrowserLauncher>();
    services.TryAddSingleton<IProcessRunner, ToolProcessRunner, TimeProvider>();

    // The order of these four registrations is the order in which the chain asks, so moving one
    // changes which source is tried first.
    services.AddSingleton<ICredentialProvider, GitCredentialManagerProvider, IProcessRunner>();
    services.AddSingleton<ICredentialProvider, GitHubCliProvider, IProcessRunner>();
    // Only the runner is passed on, so the provider keeps its default timeout of 30 seconds.
    services.AddSingleton<ICredentialProvider, AzureCliProvider, IProcessRunner>();
    // A factory is needed because the HTTP client is made by name. The dependency list below it
    // repeats the types the lambda fetches; keep the two in step.
    services.AddSingleton<ICredentialProvider>(
        [](ServiceProvider& provider) -> std::shared_ptr<ICredentialProvider> {
            return std::make_shared<MsalProvider>(
                *provider.Get<AuthOptions>(), provider.Get<HttpClientFactory>()->CreateClient(EntraPublicClient::HttpClientName),
                *provider.Get<TimeProvider>(), provider.Get<ISecretStore>(), provider.Get<IBrowserLauncher>());
        },
        DependenciesOf<AuthOptions, HttpClientFactory, TimeProvider, ISecretStore, IBrowserLauncher>());

    services.AddSingleton<CredentialChain, CredentialChain, AllOf<ICredentialProvider>, TimeProvider>();
    return services;
}

} // namespace velmor
