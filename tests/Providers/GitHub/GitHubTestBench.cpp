/*
 * Wires the provider and the account directory to two loopback servers through one factory, one
 * credential chain and one clock, so a token scripted for a test serves both.
 */
#include "GitHubTestBench.h"

#include "fakehttp/QuickPipeline.h"

namespace velmor::test {

GitHubTestBench::GitHubTestBench(std::optional<HttpResilienceOptions> pipeline)
    : m_api(std::make_unique<FakeHttpServer>(QStringLiteral("api.github.com")))
    , m_enterprise(std::make_unique<FakeHttpServer>(EnterpriseHost))
    , m_tokens(std::make_shared<ScriptedCredentialProvider>())
{
    // The factory and the chain come first, because the provider and the directory are built from
    // the dereferenced pointers.
    m_factory = LoopbackHostingFactory(QStringLiteral("github"), {m_api.get(), m_enterprise.get()}, std::move(pipeline));
    m_chain = std::make_unique<CredentialChain>(std::vector<std::shared_ptr<ICredentialProvider>>{m_tokens}, TimeProvider::System());
    m_enterpriseHosts.Set({EnterpriseHost});
    m_provider = std::make_unique<GitHubPullRequestProvider>(*m_factory, *m_chain, m_clock, m_enterpriseHosts);
    m_directory = std::make_unique<GitHubAccountDirectory>(*m_factory, *m_chain, m_clock);
}

} // namespace velmor::test
