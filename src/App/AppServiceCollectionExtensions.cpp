#include "App/AppServiceCollectionExtensions.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/Settings/JsonSettingsStore.h"
#include "Foundation/SystemTimeProvider.h"
#include "Git/GlobalGitConfig.h"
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
    services.TryAddSingleton<IGitConfig, GlobalGitConfig>();
    return services;
}

AppSettings CurrentSettings(ISettingsStore& store)
{
    return store.File().Read().value_or(AppSettings::Default());
}

} // namespace velmor
