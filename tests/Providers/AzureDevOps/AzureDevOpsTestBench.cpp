/*
 * Builds the Azure DevOps provider and account directory on loopback servers and turns what those
 * servers received into lines a test can compare. The constructor sets up servers and scripted
 * tokens first, then the client factory and credential chain, and last the two objects that are
 * given both by reference. A test queues tokens and answers, runs a call, then reads the requests
 * back.
 */
#include "AzureDevOpsTestBench.h"

#include "Foundation/TimeProvider.h"
#include "Providers/AzureDevOps/AzureDevOpsHosts.h"

#include "fakehttp/QuickPipeline.h"

namespace velmor::test {

AzureDevOpsTestBench::AzureDevOpsTestBench(std::optional<HttpResilienceOptions> pipeline)
    : m_cloud(std::make_unique<FakeHttpServer>(AzureDevOpsHosts::Cloud))
    , m_legacy(std::make_unique<FakeHttpServer>(LegacyHost))
    , m_profile(std::make_unique<FakeHttpServer>(AzureDevOpsHosts::Profile))
    , m_tokens(std::make_shared<ScriptedCredentialProvider>())
{
    m_factory = LoopbackHostingFactory(QStringLiteral("azure-devops"), {m_cloud.get(), m_legacy.get(), m_profile.get()}, std::move(pipeline));
    m_chain = std::make_unique<CredentialChain>(std::vector<std::shared_ptr<ICredentialProvider>>{m_tokens}, TimeProvider::System());
    m_provider = std::make_unique<AzureDevOpsPullRequestProvider>(*m_factory, *m_chain);
    m_directory = std::make_unique<AzureDevOpsAccountDirectory>(*m_factory, *m_chain);
}

void AzureDevOpsTestBench::AddTokens(int count)
{
    for (int i = 1; i <= count; ++i)
        m_tokens->AddToken(m_tokens->Token(QStringLiteral("t%1").arg(i)));
}

std::vector<QByteArray> ClientHeaders(const FakeRequest& request)
{
    std::vector<QByteArray> ours;
    for (const auto& [name, value] : request.Headers) {
        // The request's headers drive the outer loop, so the result keeps the order sent. Names
        // match in any case but are returned as they were sent.
        for (const char* header : {"Authorization", "Accept", "X-TFS-FedAuthRedirect", "Content-Type"}) {
            if (name.compare(header, Qt::CaseInsensitive) == 0)
                ours.push_back(name + ": " + value);
        }
    }
    return ours;
}

std::vector<QByteArray> Targets(const FakeHttpServer& server)
{
    std::vector<QByteArray> targets;
    for (const FakeRequest& request : server.Requests())
        targets.push_back(request.Method + " " + request.Target);
    return targets;
}

} // namespace velmor::test
