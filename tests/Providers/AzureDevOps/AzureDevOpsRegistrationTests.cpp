// What AddAzureDevOpsProvider puts into the container, and the named client's pipeline as
// the provider meets it.
#include "AzureDevOpsTestBench.h"

#include "Foundation/TimeProvider.h"
#include "Http/HostRedirect.h"
#include "Http/HttpServiceCollectionExtensions.h"
#include "Providers/AzureDevOps/AzureDevOpsAccountDirectory.h"
#include "Providers/AzureDevOps/AzureDevOpsHosts.h"
#include "Providers/AzureDevOps/AzureDevOpsServiceCollectionExtensions.h"
#include "Providers/AzureDevOps/AzureDevOpsUrls.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace test;

// A container with Azure DevOps registered twice over a factory that sends the cloud host
// to `cloud`, and a chain of one scripted token source.
std::unique_ptr<ServiceProvider> Registered(FakeHttpServer& cloud, std::shared_ptr<ScriptedCredentialProvider> tokens)
{
    ServiceCollection services;
    // The container wants a shared pointer, but the system clock belongs to nobody here. The
    // deleter does nothing, so that releasing the last pointer does not delete an object that was
    // not allocated for it.
    services.AddSingleton<TimeProvider>(std::shared_ptr<TimeProvider>(&TimeProvider::System(), [](TimeProvider*) {}));
    const quint16 port = cloud.Port();
    // The port is copied into the lambda, which the container runs later, when the factory is
    // first needed and this function may have returned.
    AddHttpClientFactory(services, [port](ServiceProvider& provider) {
        HostRedirect redirect;
        // The provider goes on using its normal cloud addresses; the redirect leads the
        // connections for that host to the fake server's port.
        redirect.AddHost(AzureDevOpsHosts::Cloud, port);
        return std::make_shared<HttpClientFactory>(*provider.Get<TimeProvider>(), redirect);
    });
    services.AddSingleton<CredentialChain>(
        std::make_shared<CredentialChain>(std::vector<std::shared_ptr<ICredentialProvider>>{std::move(tokens)}, TimeProvider::System()));
    AddAzureDevOpsProvider(services);
    AddAzureDevOpsProvider(services);
    return services.Build();
}

TEST(AzureDevOpsRegistrationTest, RegistersOneProviderAndOneDirectoryHoweverOftenItIsCalled)
{
    FakeHttpServer cloud(AzureDevOpsHosts::Cloud);
    const std::unique_ptr<ServiceProvider> services = Registered(cloud, std::make_shared<ScriptedCredentialProvider>());
    const std::vector<std::shared_ptr<IPullRequestProvider>> providers = services->GetAll<IPullRequestProvider>();
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_NE(dynamic_cast<AzureDevOpsPullRequestProvider*>(providers[0].get()), nullptr);
    // A second lookup has to give the same object, not a new one of the same type.
    EXPECT_EQ(services->GetAll<IPullRequestProvider>()[0], providers[0]);
    const std::vector<std::shared_ptr<IAccountDirectory>> directories = services->GetAll<IAccountDirectory>();
    ASSERT_EQ(directories.size(), 1u);
    EXPECT_EQ(directories[0]->ProviderId(), QStringLiteral("azure-devops"));
    // Asks for the options under the client's name, which shows that the registration set them up
    // for exactly this name.
    EXPECT_EQ(services->Get<HttpClientFactory>()->Options(QStringLiteral("azure-devops")), HttpClientOptions::HostingService());
}

// The pipeline repeats a read after a 503, but a POST that was answered with 503 may already have
// taken effect, and a repeat could post the comment twice.
TEST(AzureDevOpsRegistrationTest, TheNamedClientRepeatsAFailedGetButNoPost)
{
    FakeHttpServer cloud(AzureDevOpsHosts::Cloud);
    auto tokens = std::make_shared<ScriptedCredentialProvider>();
    tokens->AddToken(tokens->Token(QStringLiteral("t1")));
    const std::unique_ptr<ServiceProvider> services = Registered(cloud, tokens);
    // The vector is a temporary that is gone after this line. The reference stays valid because
    // the container holds the same shared instance, so services has to outlive it.
    IPullRequestProvider& provider = *services->GetAll<IPullRequestProvider>()[0];

    // Retry-After 0 lets the pipeline repeat at once instead of after its back-off.
    FakeExchange unavailable = Answer("GET", "/org/P/_apis/git/repositories/R/pullrequests/7/reviewers?api-version=7.1", 503);
    unavailable.Headers = {{"Retry-After", "0"}};
    cloud.Add(unavailable);
    cloud.Add(Answer("GET", "/org/P/_apis/git/repositories/R/pullrequests/7/reviewers?api-version=7.1", 200, R"({"value": []})"));
    FakeExchange refused = Answer("POST", "/org/P/_apis/git/repositories/R/pullrequests/7/threads/3/comments?api-version=7.1", 503);
    refused.Headers = {{"Retry-After", "0"}};
    // With no limit on its uses, this exchange can also answer a repeated POST, so a wrong repeat
    // would raise the request count checked at the end.
    refused.Times = std::nullopt;
    cloud.Add(refused);

    const PullRequestRef pullRequest{AzureDevOpsUrls::Repository(QStringLiteral("org"), QStringLiteral("P"), QStringLiteral("R"), false), 7};
    EXPECT_TRUE(Await(provider.GetReviewersAsync(pullRequest, {}, {})).empty());
    // One request for the 503 and one for the repeat that succeeded. The caller sees an empty list
    // and nothing of the first answer.
    EXPECT_EQ(cloud.RequestCount(), 2);
    const auto failure = FailureOf<PullRequestProviderException>(
        [&] { Await(provider.ReplyAsync(pullRequest, QStringLiteral("3"), QStringLiteral("Thanks"), {}, {})); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Message(), QStringLiteral("Azure DevOps returned 503 Service Unavailable."));
    // The two reads plus a single POST make 3. A repeated POST would have brought the count to 4
    // or more.
    EXPECT_EQ(cloud.RequestCount(), 3);
}

} // namespace
} // namespace velmor
