#include "GitHubTestBench.h"

#include "Http/HostRedirect.h"
#include "Http/HttpClientOptions.h"

#include "fakehttp/QuickPipeline.h"

namespace velmor::test {

GitHubTestBench::GitHubTestBench(std::optional<HttpResilienceOptions> pipeline)
    : m_api(std::make_unique<FakeHttpServer>(QStringLiteral("api.github.com")))
    , m_enterprise(std::make_unique<FakeHttpServer>(EnterpriseHost))
    , m_tokens(std::make_shared<ScriptedCredentialProvider>())
{
    HostRedirect redirect;
    redirect.AddHost(QStringLiteral("api.github.com"), m_api->Port());
    redirect.AddHost(EnterpriseHost, m_enterprise->Port());
    m_factory = std::make_unique<HttpClientFactory>(TimeProvider::System(), redirect);
    HttpClientOptions options = HttpClientOptions::HostingService();
    options.Resilience = pipeline.value_or(QuickPipeline());
    m_factory->AddClient(QStringLiteral("github"), options);
    m_chain = std::make_unique<CredentialChain>(std::vector<std::shared_ptr<ICredentialProvider>>{m_tokens}, TimeProvider::System());
    m_enterpriseHosts.Set({EnterpriseHost});
    m_provider = std::make_unique<GitHubPullRequestProvider>(*m_factory, *m_chain, m_clock, m_enterpriseHosts);
    m_directory = std::make_unique<GitHubAccountDirectory>(*m_factory, *m_chain, m_clock);
}

HttpResilienceOptions GitHubTestBench::QuickPipeline()
{
    return QuickHostingPipeline();
}

} // namespace velmor::test
