#include "Providers/AzureDevOps/AzureDevOpsPullRequestProvider.h"

#include "Http/HttpClientFactory.h"
#include "Providers/AzureDevOps/AzureDevOpsMapper.h"
#include "Providers/AzureDevOps/Dto/AzureDevOpsJsonContext.h"

#include <algorithm>

namespace velmor {

namespace {

using Kind = PullRequestProviderErrorKind;

const QString HttpClientName = QStringLiteral("azure-devops");

ProviderCapabilities AzureDevOpsCapabilities()
{
    ProviderCapabilities capabilities;
    capabilities.Votes = true;
    capabilities.AutoComplete = true;
    capabilities.Policies = true;
    capabilities.Comments = true;
    capabilities.VoteChoices = ProviderCapabilities::DefaultVoteChoices();
    capabilities.Mentions = false;
    capabilities.Suggestions = true;
    capabilities.EditComments = true;
    return capabilities;
}

// The review operations, which a later part of the provider carries out.
[[noreturn]] void NotAvailable()
{
    throw PullRequestProviderException(Kind::Failed, QStringLiteral("This Azure DevOps operation is not available in this version."));
}

} // namespace

const QString AzureDevOpsPullRequestProvider::ApiVersion = QStringLiteral("7.1");

AzureDevOpsPullRequestProvider::AzureDevOpsPullRequestProvider(HttpClientFactory& httpClientFactory, CredentialChain& credentials)
    : m_httpClientFactory(httpClientFactory)
    , m_credentials(credentials)
    , m_capabilities(AzureDevOpsCapabilities())
{
}

QString AzureDevOpsPullRequestProvider::Id() const
{
    return AzureDevOpsUrls::ProviderId;
}

QString AzureDevOpsPullRequestProvider::DisplayName() const
{
    return QStringLiteral("Azure DevOps");
}

std::optional<PullRequestRef> AzureDevOpsPullRequestProvider::ParsePullRequestUrl(const QUrl& url) const
{
    return AzureDevOpsUrls::ParsePullRequestUrl(url);
}

std::optional<RepositoryRef> AzureDevOpsPullRequestProvider::MatchRemote(const QString& remoteUrl) const
{
    return AzureDevOpsUrls::MatchRemote(remoteUrl);
}

std::optional<ProviderAccount> AzureDevOpsPullRequestProvider::MatchAccount(const QUrl& url) const
{
    return AzureDevOpsUrls::MatchAccount(url);
}

QString AzureDevOpsPullRequestProvider::FormatMention(const ReviewIdentity& identity) const
{
    return QStringLiteral("@<") + identity.Id + QLatin1Char('>');
}

AzureDevOpsClient AzureDevOpsPullRequestProvider::Client() const
{
    return AzureDevOpsClient(m_httpClientFactory.CreateClient(HttpClientName), m_credentials);
}

QString AzureDevOpsPullRequestProvider::RepositoryUrl(const RepositoryRef& repository, const QString& path)
{
    QString address = AzureDevOpsUrls::RepositoryApiPath(repository) + path;
    if (!path.endsWith(QLatin1Char('?')))
        address += QLatin1Char('&');
    return address + QStringLiteral("api-version=") + ApiVersion;
}

HttpContentFactory AzureDevOpsPullRequestProvider::JsonContent(const Json& body)
{
    const QByteArray bytes = QByteArray::fromStdString(body.dump());
    return [bytes] { return HttpContent{bytes, QStringLiteral("application/json; charset=utf-8")}; };
}

QCoro::Task<AdoPullRequest> AzureDevOpsPullRequestProvider::GetPullRequestAsync(PullRequestRef pullRequest, SignInPrompts prompts,
                                                                                std::stop_token stop) const
{
    const QString path = QStringLiteral("/pullrequests/") + QString::number(pullRequest.Number) + QLatin1Char('?');
    AdoPullRequest answer =
        co_await GetAsync(pullRequest.Repository, path, &AzureDevOpsJsonContext::Read<AdoPullRequest>, prompts, stop);
    co_return answer;
}

QCoro::Task<std::vector<PullRequest>> AzureDevOpsPullRequestProvider::ListActiveAsync(RepositoryRef repository,
                                                                                      SignInPrompts prompts, std::stop_token stop)
{
    const QString path = QStringLiteral("/pullrequests?searchCriteria.status=active&$top=200");
    const AdoList<AdoPullRequest> answer =
        co_await GetAsync(repository, path, &AzureDevOpsJsonContext::Read<AdoList<AdoPullRequest>>, prompts, stop);
    std::vector<AdoPullRequest> active = answer.Items();
    // Newest first; equal dates keep the service's order, and a missing date (the earliest
    // one) goes last.
    std::stable_sort(active.begin(), active.end(),
                     [](const AdoPullRequest& a, const AdoPullRequest& b) { return a.CreationDate > b.CreationDate; });
    std::vector<PullRequest> pullRequests;
    pullRequests.reserve(active.size());
    for (const AdoPullRequest& pullRequest : active)
        pullRequests.push_back(AzureDevOpsMapper::ToPullRequest(repository, pullRequest));
    co_return pullRequests;
}

QCoro::Task<std::optional<PullRequest>> AzureDevOpsPullRequestProvider::FindForBranchAsync(RepositoryRef repository, QString branch,
                                                                                           SignInPrompts prompts,
                                                                                           std::stop_token stop)
{
    const QString path = QStringLiteral("/pullrequests?searchCriteria.status=active&searchCriteria.sourceRefName=")
                         + AzureDevOpsUrls::EscapeDataString(QStringLiteral("refs/heads/") + branch) + QStringLiteral("&$top=1");
    const AdoList<AdoPullRequest> answer =
        co_await GetAsync(repository, path, &AzureDevOpsJsonContext::Read<AdoList<AdoPullRequest>>, prompts, stop);
    if (answer.Items().empty())
        co_return std::nullopt;
    co_return AzureDevOpsMapper::ToPullRequest(repository, answer.Items().front());
}

QCoro::Task<PullRequest> AzureDevOpsPullRequestProvider::GetAsync(PullRequestRef pullRequest, SignInPrompts prompts,
                                                                  std::stop_token stop)
{
    const AdoPullRequest answer = co_await GetPullRequestAsync(pullRequest, prompts, stop);
    co_return AzureDevOpsMapper::ToPullRequest(pullRequest.Repository, answer);
}

QCoro::Task<std::vector<ReviewIteration>> AzureDevOpsPullRequestProvider::GetIterationsAsync(PullRequestRef pullRequest,
                                                                                            SignInPrompts prompts,
                                                                                            std::stop_token stop)
{
    const QString path = QStringLiteral("/pullrequests/") + QString::number(pullRequest.Number) + QStringLiteral("/iterations?");
    const AdoList<AdoIteration> answer =
        co_await GetAsync(pullRequest.Repository, path, &AzureDevOpsJsonContext::Read<AdoList<AdoIteration>>, prompts, stop);
    std::vector<AdoIteration> iterations = answer.Items();
    std::stable_sort(iterations.begin(), iterations.end(), [](const AdoIteration& a, const AdoIteration& b) { return a.Id < b.Id; });
    std::vector<ReviewIteration> mapped;
    mapped.reserve(iterations.size());
    for (const AdoIteration& iteration : iterations)
        mapped.push_back(AzureDevOpsMapper::ToIteration(iteration));
    co_return mapped;
}

QCoro::Task<std::vector<ReviewThread>> AzureDevOpsPullRequestProvider::GetThreadsAsync(PullRequestRef pullRequest, int iteration,
                                                                                      std::optional<int> baseIteration,
                                                                                      SignInPrompts prompts, std::stop_token stop)
{
    // $iteration is the comparison's right side, $baseIteration its left (0: the target).
    const QString path = QStringLiteral("/pullrequests/") + QString::number(pullRequest.Number) + QStringLiteral("/threads?$iteration=")
                         + QString::number(iteration) + QStringLiteral("&$baseIteration=") + QString::number(baseIteration.value_or(0));
    const AdoList<AdoThread> answer =
        co_await GetAsync(pullRequest.Repository, path, &AzureDevOpsJsonContext::Read<AdoList<AdoThread>>, prompts, stop);
    std::vector<ReviewThread> threads;
    threads.reserve(answer.Items().size());
    for (const AdoThread& thread : answer.Items()) {
        if (std::optional<ReviewThread> shown = AzureDevOpsMapper::ToThread(thread))
            threads.push_back(std::move(*shown));
    }
    co_return threads;
}

QCoro::Task<ReviewIdentity> AzureDevOpsPullRequestProvider::GetCurrentIdentityAsync(RepositoryRef, SignInPrompts, std::stop_token)
{
    NotAvailable();
    co_return ReviewIdentity{};
}

QCoro::Task<std::vector<PullRequestReviewer>> AzureDevOpsPullRequestProvider::GetReviewersAsync(PullRequestRef, SignInPrompts,
                                                                                                std::stop_token)
{
    NotAvailable();
    co_return std::vector<PullRequestReviewer>{};
}

QCoro::Task<void> AzureDevOpsPullRequestProvider::VoteAsync(PullRequestRef, ReviewIdentity, ReviewVote, SignInPrompts, std::stop_token)
{
    NotAvailable();
    co_return;
}

QCoro::Task<void> AzureDevOpsPullRequestProvider::SetAutoCompleteAsync(PullRequestRef, std::optional<ReviewIdentity>, SignInPrompts,
                                                                       std::stop_token)
{
    NotAvailable();
    co_return;
}

QCoro::Task<std::vector<PolicyEvaluation>> AzureDevOpsPullRequestProvider::GetPolicyEvaluationsAsync(PullRequestRef, SignInPrompts,
                                                                                                     std::stop_token)
{
    NotAvailable();
    co_return std::vector<PolicyEvaluation>{};
}

QCoro::Task<ReviewComment> AzureDevOpsPullRequestProvider::ReplyAsync(PullRequestRef, QString, QString, SignInPrompts, std::stop_token)
{
    NotAvailable();
    co_return ReviewComment{};
}

QCoro::Task<ReviewThread> AzureDevOpsPullRequestProvider::CreateThreadAsync(PullRequestRef, std::optional<ThreadAnchor>, int,
                                                                            std::optional<int>, QString, SignInPrompts,
                                                                            std::stop_token)
{
    NotAvailable();
    co_return ReviewThread{};
}

QCoro::Task<ReviewComment> AzureDevOpsPullRequestProvider::EditCommentAsync(PullRequestRef, QString, QString, QString, SignInPrompts,
                                                                            std::stop_token)
{
    NotAvailable();
    co_return ReviewComment{};
}

QCoro::Task<void> AzureDevOpsPullRequestProvider::DeleteCommentAsync(PullRequestRef, QString, QString, SignInPrompts, std::stop_token)
{
    NotAvailable();
    co_return;
}

QCoro::Task<ReviewSubmissionResult> AzureDevOpsPullRequestProvider::SubmitReviewAsync(PullRequestRef pullRequest,
                                                                                      ReviewSubmission submission,
                                                                                      SignInPrompts prompts, std::stop_token stop)
{
    ReviewSubmissionResult result =
        co_await ReviewSubmissionResult::PostOneByOneAsync(this, std::move(pullRequest), std::move(submission), prompts, stop);
    co_return result;
}

QCoro::Task<void> AzureDevOpsPullRequestProvider::SetThreadStatusAsync(PullRequestRef, QString, ThreadStatus, SignInPrompts,
                                                                       std::stop_token)
{
    NotAvailable();
    co_return;
}

QCoro::Task<std::vector<PullRequestSummary>> AzureDevOpsPullRequestProvider::ListMineAsync(ProviderAccount, SignInPrompts,
                                                                                           std::stop_token)
{
    NotAvailable();
    co_return std::vector<PullRequestSummary>{};
}

} // namespace velmor
