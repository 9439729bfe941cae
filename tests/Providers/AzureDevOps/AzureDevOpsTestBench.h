#pragma once

#include "Auth/CredentialChain.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpResilienceOptions.h"
#include "Providers/AzureDevOps/AzureDevOpsAccountDirectory.h"
#include "Providers/AzureDevOps/AzureDevOpsClient.h"
#include "Providers/AzureDevOps/AzureDevOpsPullRequestProvider.h"

#include "common/Await.h"
#include "common/FailureOf.h"
#include "common/Printers.h"
#include "fakehttp/FakeHttpServer.h"
#include "fakehttp/QuickPipeline.h"
#include "fakes/ScriptedCredentialProvider.h"

#include <memory>
#include <optional>
#include <vector>

namespace velmor::test {

// The Azure DevOps provider over the real stack: the named client "azure-devops" with the
// hosting pipeline (quick back-off, no jitter), a credential chain whose only source is a
// scripted provider, and loopback fakes for the cloud host, the legacy host of the
// organisation "org" and the profile service.
class AzureDevOpsTestBench
{
public:
    static inline const QString LegacyHost = QStringLiteral("org.visualstudio.com");

    explicit AzureDevOpsTestBench(std::optional<HttpResilienceOptions> pipeline = std::nullopt);

    FakeHttpServer& Cloud() { return *m_cloud; }
    FakeHttpServer& Legacy() { return *m_legacy; }
    FakeHttpServer& Profile() { return *m_profile; }
    ScriptedCredentialProvider& Tokens() { return *m_tokens; }
    AzureDevOpsPullRequestProvider& Provider() { return *m_provider; }
    AzureDevOpsAccountDirectory& Directory() { return *m_directory; }
    AzureDevOpsClient Client() const { return m_provider->Client(); }

    // Hands out the tokens "t1", "t2", … in order.
    void AddTokens(int count);

private:
    std::unique_ptr<FakeHttpServer> m_cloud;
    std::unique_ptr<FakeHttpServer> m_legacy;
    std::unique_ptr<FakeHttpServer> m_profile;
    std::unique_ptr<HttpClientFactory> m_factory;
    std::shared_ptr<ScriptedCredentialProvider> m_tokens;
    std::unique_ptr<CredentialChain> m_chain;
    std::unique_ptr<AzureDevOpsPullRequestProvider> m_provider;
    std::unique_ptr<AzureDevOpsAccountDirectory> m_directory;
};

// The headers the client sets (Authorization, Accept, X-TFS-FedAuthRedirect) and the
// body's Content-Type, as "Name: value" in the order sent; the transport's own are left out.
std::vector<QByteArray> ClientHeaders(const FakeRequest& request);

// "METHOD TARGET" of every request the server received, in order.
std::vector<QByteArray> Targets(const FakeHttpServer& server);

} // namespace velmor::test
