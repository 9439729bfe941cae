#include "App/AppServiceCollectionExtensions.h"

#include "App/Agents/InstanceRegistry.h"
#include "App/Agents/ReviewAgentCommands.h"
#include "App/Agents/SuggestionEndpoint.h"
#include "App/Agents/SuggestionPipe.h"
#include "App/Platform/PlatformTheme.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/Settings/JsonSettingsStore.h"
#include "Foundation/SystemTimeProvider.h"
#include "Git/GlobalGitConfig.h"
#include "Git/IRepositoryFactory.h"
#include "Review/IPullRequestProvider.h"

namespace velmor {

ServiceCollection& AddVelmorApp(ServiceCollection& services, const LaunchOptions& options)
{
    services.AddSingleton<LaunchOptions>(std::make_shared<LaunchOptions>(options));
    services.TryAddSingleton<ISettingsStore>(
        [](ServiceProvider&) { return std::make_shared<JsonSettingsStore>(JsonSettingsStore::DefaultDirectory()); });
    services.TryAddSingleton<TimeProvider, SystemTimeProvider>();
    services.TryAddSingleton<IReviewStateStore>(
        [](ServiceProvider&) { return std::make_shared<JsonReviewStateStore>(JsonSettingsStore::DefaultDirectory()); });
    services.TryAddSingleton<PullRequestLocator, PullRequestLocator, AllOf<IPullRequestProvider>>();
    services.TryAddSingleton<InstanceRegistry>([](ServiceProvider&) {
        return std::make_shared<InstanceRegistry>(InstanceRegistry::FolderIn(JsonSettingsStore::DefaultDirectory()));
    });
    services.TryAddSingleton<ReviewAgentCommands, ReviewAgentCommands, IRepositoryFactory, PullRequestLocator,
                             IReviewStateStore, ISettingsStore, TimeProvider, InstanceRegistry>();
    // Each window makes its own endpoint; its pipes live beside the instance files.
    services.TryAddTransient<SuggestionEndpoint>(
        [](ServiceProvider& provider) {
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
            const auto launch = provider.Get<LaunchOptions>();
            const AppSettings settings = CurrentSettings(*provider.Get<ISettingsStore>());
            return std::make_shared<PlatformTheme>(PlatformTheme::Resolve(launch->UiStyle, settings.PlatformStyleOverride));
        },
        DependenciesOf<LaunchOptions, ISettingsStore>());
    return services;
}

AppSettings CurrentSettings(ISettingsStore& store)
{
    return store.File().Read().value_or(AppSettings::Default());
}

} // namespace velmor
