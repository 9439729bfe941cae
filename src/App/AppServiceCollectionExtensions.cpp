/*
 * Fills the service container with what the application needs, and reads the current settings for
 * factories that depend on them. Most entries are added only if the service has no registration
 * yet, so whoever wants a replacement must register it before calling this. Stores, registry and
 * clock are singletons shared through the container, while the suggestion endpoint and the main
 * window's model are made anew for each request. Some inputs, such as the repository factory, are
 * not registered here and have to come from elsewhere.
 */
#include "App/AppServiceCollectionExtensions.h"

#include "App/Agents/InstanceRegistry.h"
#include "App/Agents/ReviewAgentCommands.h"
#include "App/Agents/SuggestionEndpoint.h"
#include "App/Agents/SuggestionPipe.h"
#include "App/Platform/PlatformTheme.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/Settings/JsonSettingsStore.h"
#include "Diagnostics/ICrashReports.h"
#include "Foundation/SystemTimeProvider.h"
#include "Git/GlobalGitConfig.h"
#include "Git/IRepositoryFactory.h"
#include "Review/EnterpriseHosts.h"
#include "Review/IAccountDirectory.h"
#include "Review/IAccountSession.h"
#include "Review/IPullRequestProvider.h"
#include "Updates/IUpdateService.h"

namespace velmor {

ServiceCollection& AddVelmorApp(ServiceCollection& services, const LaunchOptions& options)
{
    // Holds a copy, so the container does not depend on how long the caller's options live. Unlike
    // most entries below, it is added without looking for an earlier one.
    services.AddSingleton<LaunchOptions>(std::make_shared<LaunchOptions>(options));
    services.TryAddSingleton<ISettingsStore>(
        [](ServiceProvider&) { return std::make_shared<JsonSettingsStore>(JsonSettingsStore::DefaultDirectory()); });
    services.TryAddSingleton<TimeProvider, SystemTimeProvider>();
    services.TryAddSingleton<IReviewStateStore>(
        [](ServiceProvider&) { return std::make_shared<JsonReviewStateStore>(JsonSettingsStore::DefaultDirectory()); });
    // AllOf asks for the whole set of registered providers rather than a single one; none is
    // registered in this function.
    services.TryAddSingleton<PullRequestLocator, PullRequestLocator, AllOf<IPullRequestProvider>>();
    services.TryAddSingleton<InstanceRegistry>([](ServiceProvider&) {
        return std::make_shared<InstanceRegistry>(InstanceRegistry::FolderIn(JsonSettingsStore::DefaultDirectory()));
    });
    services.TryAddSingleton<ReviewAgentCommands, ReviewAgentCommands, IRepositoryFactory, PullRequestLocator,
                             IReviewStateStore, ISettingsStore, TimeProvider, InstanceRegistry>();
    // Each window makes its own endpoint; its pipes live beside the instance files.
    services.TryAddTransient<SuggestionEndpoint>(
        [](ServiceProvider& provider) {
            // The registry and the clock are singletons, so the endpoints of several windows work
            // on the same two objects. The pipe folder starts from the same default directory as
            // the registry's folder above.
            return std::make_shared<SuggestionEndpoint>(*provider.Get<InstanceRegistry>(),
                                                        SuggestionPipe::FolderIn(JsonSettingsStore::DefaultDirectory()),
                                                        *provider.Get<TimeProvider>());
        },
        DependenciesOf<InstanceRegistry, TimeProvider>());
    services.TryAddSingleton<IGitConfig, GlobalGitConfig>();
    // The look is chosen once, when the application first asks for it: the command line's,
    // else the stored setting's, else Windows. The settings are read afresh then.
    services.TryAddSingleton<PlatformTheme>(
        [](ServiceProvider& provider) {
            // The result is kept as a singleton, so a style stored later does not change the
            // object already made.
            const auto launch = provider.Get<LaunchOptions>();
            const AppSettings settings = CurrentSettings(*provider.Get<ISettingsStore>());
            return std::make_shared<PlatformTheme>(PlatformTheme::Resolve(launch->UiStyle, settings.PlatformStyleOverride));
        },
        DependenciesOf<LaunchOptions, ISettingsStore>());
    // The window's model; the application resolves it once. Every input past the first
    // three has a default when the container lacks it.
    services.AddTransient<MainWindowViewModel>(
        [](ServiceProvider& provider) {
            // May be null, which becomes an empty optional in the call below. The services fetched
            // with Get are the required ones, and they are the same three that DependenciesOf
            // names; those fetched with TryGet may be absent.
            const std::shared_ptr<AppBuild> build = provider.TryGet<AppBuild>();
            return std::make_shared<MainWindowViewModel>(
                *provider.Get<LaunchOptions>(), provider.Get<IRepositoryFactory>(), provider.Get<ISettingsStore>(),
                provider.TryGet<PullRequestLocator>(), provider.TryGet<IReviewStateStore>(), provider.TryGet<TimeProvider>(),
                provider.TryGet<IGitConfig>(), provider.TryGet<IAccountSession>(), provider.TryGet<SuggestionEndpoint>(),
                provider.TryGet<IUpdateService>(), build ? std::optional<AppBuild>(*build) : std::nullopt, provider.TryGet<ICrashReports>(),
                provider.TryGet<EnterpriseHosts>(), provider.GetAll<IAccountDirectory>());
        },
        DependenciesOf<LaunchOptions, IRepositoryFactory, ISettingsStore>());
    return services;
}

AppSettings CurrentSettings(ISettingsStore& store)
{
    // Nothing is cached: each call reads through the store again, so two calls can differ when the
    // settings changed in between.
    return store.File().Read().value_or(AppSettings::Default());
}

} // namespace velmor
