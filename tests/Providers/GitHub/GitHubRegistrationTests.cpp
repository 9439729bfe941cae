// AddGitHubProvider: the named client, the defaults it adds only when missing, and one
// provider and one directory however often it is called.
#include "Auth/CredentialChain.h"
#include "Foundation/ManualTimeProvider.h"
#include "Foundation/ServiceCollection.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpClientOptions.h"
#include "Providers/GitHub/GitHubServiceCollectionExtensions.h"
#include "Review/EnterpriseHosts.h"
#include "Review/IAccountDirectory.h"
#include "Review/IPullRequestProvider.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Registers the credential chain with an empty list of credential providers. It needs a
// TimeProvider but registers none, so the collection is complete only after AddGitHubProvider or
// the test has added one.
ServiceCollection WithCredentials()
{
    ServiceCollection services;
    services.AddSingleton<CredentialChain>(
        [](ServiceProvider& provider) {
            return std::make_shared<CredentialChain>(std::vector<std::shared_ptr<ICredentialProvider>>{}, *provider.Get<TimeProvider>());
        },
        DependenciesOf<TimeProvider>());
    return services;
}

// Calls the registration twice with no clock or Enterprise hosts given, so it also shows that the
// defaults are enough to resolve everything.
TEST(GitHubRegistrationTest, TwoCallsRegisterOneProviderAndOneDirectory)
{
    ServiceCollection services = WithCredentials();
    AddGitHubProvider(services);
    AddGitHubProvider(services);
    const std::unique_ptr<ServiceProvider> provider = services.Build();

    const std::vector<std::shared_ptr<IPullRequestProvider>> providers = provider->GetAll<IPullRequestProvider>();
    // Guards the index below. A second registration that was simply appended would give a size of
    // 2.
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_EQ(providers[0]->Id(), QStringLiteral("github"));
    const std::vector<std::shared_ptr<IAccountDirectory>> directories = provider->GetAll<IAccountDirectory>();
    ASSERT_EQ(directories.size(), 1u);
    EXPECT_EQ(directories[0]->ProviderId(), QStringLiteral("github"));

    const std::shared_ptr<HttpClientFactory> factory = provider->Get<HttpClientFactory>();
    ASSERT_TRUE(factory->HasClient(QStringLiteral("github")));
    const HttpClientOptions& options = factory->Options(QStringLiteral("github"));
    // The named client sets no overall timeout of its own. Its resilience settings must equal the
    // HostingService preset.
    EXPECT_FALSE(options.Timeout.has_value());
    EXPECT_EQ(options.Resilience, HttpResilienceOptions::HostingService());
}

// Order matters here: the host's own instances go in before AddGitHubProvider, which adds a
// default only where none is registered yet.
TEST(GitHubRegistrationTest, TheHostsClockAndEnterpriseHostsComeFirst)
{
    ServiceCollection services = WithCredentials();
    auto clock = std::make_shared<ManualTimeProvider>(TimePoint::FromUnixSeconds(0));
    auto hosts = std::make_shared<EnterpriseHosts>();
    hosts->Set({QStringLiteral("ghe.example.com")});
    services.AddSingleton<TimeProvider>(clock);
    services.AddSingleton<EnterpriseHosts>(hosts);
    AddGitHubProvider(services);
    const std::unique_ptr<ServiceProvider> provider = services.Build();

    // GetAll would return 2 if the default had been added beside the host's clock. The next check
    // compares pointers, so it must be the very same instance.
    EXPECT_EQ(provider->GetAll<TimeProvider>().size(), 1u);
    EXPECT_EQ(provider->Get<TimeProvider>(), clock);
    EXPECT_EQ(provider->GetAll<EnterpriseHosts>().size(), 1u);
    // The provider recognises the host's Enterprise hosts.
    EXPECT_TRUE(provider->Get<IPullRequestProvider>()->MatchRemote(QStringLiteral("https://ghe.example.com/o/r.git")));
}

} // namespace
} // namespace velmor
