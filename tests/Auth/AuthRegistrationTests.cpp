/*
 * Fills a service collection through AddVelmorAuth, builds the container and checks what it
 * resolves: the credential providers in their order, the chain, the options and the HTTP client
 * set up for the sign-in.
 */
#include "Auth/AuthServiceCollectionExtensions.h"
#include "Auth/CredentialChain.h"
#include "Auth/Entra/EntraPublicClient.h"
#include "Auth/MsalProvider.h"
#include "Foundation/ManualTimeProvider.h"
#include "Http/HttpClientFactory.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor::test {
namespace {

TEST(AuthRegistrationTests, TheChainAsksTheFourProvidersInOrderAndTheSignInHasItsOwnClient)
{
    QTemporaryDir folder;
    ServiceCollection services;
    auto clock = std::make_shared<ManualTimeProvider>();
    // Registered ahead of AddVelmorAuth, because the last check on the HTTP factory's clock
    // depends on a time provider being there already.
    services.AddSingleton<TimeProvider>(clock);
    AddVelmorAuth(services, AuthOptions{QStringLiteral("client-1"), {}, folder.path()});
    const std::unique_ptr<ServiceProvider> provider = services.Build();

    QStringList names;
    for (const std::shared_ptr<ICredentialProvider>& registered : provider->GetAll<ICredentialProvider>())
        names.append(registered->Name());
    // The list is compared with its order, since the chain goes on to a later provider only when
    // the earlier ones gave no fresh token.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Git Credential Manager"), QStringLiteral("GitHub CLI"),
                                  QStringLiteral("Azure CLI"), QStringLiteral("Microsoft Entra sign-in")}));
    EXPECT_TRUE(provider->Get<CredentialChain>());
    EXPECT_EQ(provider->Get<AuthOptions>()->CacheDirectory, folder.path());
    EXPECT_EQ(&provider->Get<HttpClientFactory>()->Time(), clock.get()); // the time provider given first is kept

    const HttpClientOptions& signIn = provider->Get<HttpClientFactory>()->Options(EntraPublicClient::HttpClientName);
    EXPECT_EQ(signIn.Timeout, std::chrono::milliseconds(60'000));
    EXPECT_FALSE(signIn.Resilience);
}

} // namespace
} // namespace velmor::test
