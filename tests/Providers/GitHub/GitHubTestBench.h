#pragma once

#include "Auth/CredentialChain.h"
#include "Foundation/ManualTimeProvider.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpResilienceOptions.h"
#include "Providers/GitHub/GitHubAccountDirectory.h"
#include "Providers/GitHub/GitHubClient.h"
#include "Providers/GitHub/GitHubPullRequestProvider.h"
#include "Review/EnterpriseHosts.h"

#include "common/Await.h"
#include "common/FailureOf.h"
#include "common/Printers.h"
#include "fakehttp/FakeHttpServer.h"
#include "fakehttp/QuickPipeline.h"
#include "fakes/ScriptedCredentialProvider.h"

#include <memory>
#include <optional>

namespace velmor::test {

// The GitHub provider over the real stack: the named client "github" with the hosting
// pipeline (quick back-off, no jitter), a credential chain whose only source is a scripted
// provider, and loopback fakes for the public API host and one Enterprise host. The
// provider's clock, which only turns rate-limit resets into minutes, stands still at `Now`.
class GitHubTestBench
{
public:
    static inline const QString EnterpriseHost = QStringLiteral("ghe.example.com");
    static inline const TimePoint Now = TimePoint::FromUnixSeconds(1'900'000'000);

    explicit GitHubTestBench(std::optional<HttpResilienceOptions> pipeline = std::nullopt);

    FakeHttpServer& Api() { return *m_api; }
    FakeHttpServer& Enterprise() { return *m_enterprise; }
    ScriptedCredentialProvider& Tokens() { return *m_tokens; }
    CredentialChain& Chain() { return *m_chain; }
    ManualTimeProvider& Clock() { return m_clock; }
    GitHubPullRequestProvider& Provider() { return *m_provider; }
    GitHubAccountDirectory& Directory() { return *m_directory; }
    GitHubClient Client(const QString& host = QStringLiteral("github.com")) const { return m_provider->Client(host); }

private:
    ManualTimeProvider m_clock{Now};
    std::unique_ptr<FakeHttpServer> m_api;
    std::unique_ptr<FakeHttpServer> m_enterprise;
    std::unique_ptr<HttpClientFactory> m_factory;
    std::shared_ptr<ScriptedCredentialProvider> m_tokens;
    std::unique_ptr<CredentialChain> m_chain;
    EnterpriseHosts m_enterpriseHosts;
    std::unique_ptr<GitHubPullRequestProvider> m_provider;
    std::unique_ptr<GitHubAccountDirectory> m_directory;
};

} // namespace velmor::test
