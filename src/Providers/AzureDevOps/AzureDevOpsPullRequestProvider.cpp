#include "Providers/AzureDevOps/AzureDevOpsPullRequestProvider.h"

#include "Http/HttpClientFactory.h"
#include "Providers/AzureDevOps/AzureDevOpsMapper.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/AsciiNumber.h"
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

// An id the provider made (an Azure DevOps thread or comment number) before it goes into
// an address. Ids come back from reviews.json, which other processes write, and "." or
// ".." survive escaping: "threads/../comments/.." would reach the pull request itself.
QString PathId(const QString& id, const char* what)
{
    if (!ParseAsciiInt32(id))
        throw PullRequestProviderException(Kind::Failed, QStringLiteral("'%1' is not an Azure DevOps %2.").arg(id, QLatin1String(what)));
    return AzureDevOpsUrls::EscapeDataString(id);
}

QString PullRequestPath(const PullRequestRef& pullRequest)
{
    return QStringLiteral("/pullrequests/") + QString::number(pullRequest.Number);
}

QString ThreadPath(const PullRequestRef& pullRequest, const QString& threadId)
{
    return PullRequestPath(pullRequest) + QStringLiteral("/threads/") + PathId(threadId, "thread");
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

QString AzureDevOpsPullRequestProvider::CommentUrl(const PullRequestRef& pullRequest, const QString& threadId, const QString& commentId)
{
    return ThreadPath(pullRequest, threadId) + QStringLiteral("/comments/") + PathId(commentId, "comment") + QLatin1Char('?');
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

QCoro::Task<std::vector<PullRequestReviewer>> AzureDevOpsPullRequestProvider::GetReviewersAsync(PullRequestRef pullRequest,
                                                                                                SignInPrompts prompts,
                                                                                                std::stop_token stop)
{
    const QString path = PullRequestPath(pullRequest) + QStringLiteral("/reviewers?");
    const AdoList<AdoReviewer> answer =
        co_await GetAsync(pullRequest.Repository, path, &AzureDevOpsJsonContext::Read<AdoList<AdoReviewer>>, prompts, stop);
    std::vector<PullRequestReviewer> reviewers;
    reviewers.reserve(answer.Items().size());
    for (const AdoReviewer& reviewer : answer.Items())
        reviewers.push_back(AzureDevOpsMapper::ToReviewer(reviewer));
    co_return reviewers;
}

QCoro::Task<void> AzureDevOpsPullRequestProvider::VoteAsync(PullRequestRef pullRequest, ReviewIdentity reviewer, ReviewVote vote,
                                                            SignInPrompts prompts, std::stop_token stop)
{
    // No vote is a vote of 0 on the same path, not a DELETE.
    const QString path = PullRequestPath(pullRequest) + QStringLiteral("/reviewers/") + AzureDevOpsUrls::EscapeDataString(reviewer.Id)
                         + QLatin1Char('?');
    const QString method = QStringLiteral("PUT");
    const AdoVoteRequest body{AzureDevOpsMapper::ToVoteValue(vote)};
    co_await SendAsync(method, pullRequest.Repository, path, body, &AzureDevOpsJsonContext::WriteAs<AdoVoteRequest>, prompts, stop);
}

QCoro::Task<void> AzureDevOpsPullRequestProvider::SetAutoCompleteAsync(PullRequestRef pullRequest, std::optional<ReviewIdentity> setBy,
                                                                       SignInPrompts prompts, std::stop_token stop)
{
    const QString path = PullRequestPath(pullRequest) + QLatin1Char('?');
    const QString method = QStringLiteral("PATCH");
    // The all-zero identifier turns auto-complete off.
    const QString id = setBy ? setBy->Id : QStringLiteral("00000000-0000-0000-0000-000000000000");
    const AdoAutoCompleteRequest body{AdoIdentityRef{id}};
    co_await SendAsync(method, pullRequest.Repository, path, body, &AzureDevOpsJsonContext::WriteAs<AdoAutoCompleteRequest>, prompts,
                       stop);
}

QCoro::Task<ReviewComment> AzureDevOpsPullRequestProvider::ReplyAsync(PullRequestRef pullRequest, QString threadId, QString content,
                                                                      SignInPrompts prompts, std::stop_token stop)
{
    const QString path = ThreadPath(pullRequest, threadId) + QStringLiteral("/comments?");
    const QString method = QStringLiteral("POST");
    // A reply names the thread's first comment, 1, as its parent.
    const AdoCommentRequest body{content, 1, 1};
    const AdoComment answer = co_await SendAsync(method, pullRequest.Repository, path, body,
                                                 &AzureDevOpsJsonContext::WriteAs<AdoCommentRequest>,
                                                 &AzureDevOpsJsonContext::Read<AdoComment>, prompts, stop);
    co_return AzureDevOpsMapper::ToComment(answer);
}

QCoro::Task<ReviewThread> AzureDevOpsPullRequestProvider::CreateThreadAsync(PullRequestRef pullRequest, std::optional<ThreadAnchor> anchor,
                                                                            int iteration, std::optional<int> baseIteration,
                                                                            QString content, SignInPrompts prompts,
                                                                            std::stop_token stop)
{
    AdoThreadRequest body;
    body.Comments.push_back(AdoCommentRequest{content, 0, 1});
    body.Status = 1;
    if (anchor) {
        body.ThreadContext = AzureDevOpsMapper::ToThreadContext(*anchor);
        body.PullRequestThreadContext = AdoPullRequestThreadContext{AdoIterationContext{baseIteration.value_or(iteration), iteration}};
    }
    const QString path = PullRequestPath(pullRequest) + QStringLiteral("/threads?");
    const QString method = QStringLiteral("POST");
    const AdoThread answer = co_await SendAsync(method, pullRequest.Repository, path, body,
                                                &AzureDevOpsJsonContext::WriteAs<AdoThreadRequest>,
                                                &AzureDevOpsJsonContext::Read<AdoThread>, prompts, stop);
    std::optional<ReviewThread> thread = AzureDevOpsMapper::ToThread(answer);
    if (!thread)
        throw PullRequestProviderException(Kind::Failed, QStringLiteral("Azure DevOps returned an empty thread."));
    co_return std::move(*thread);
}

QCoro::Task<ReviewComment> AzureDevOpsPullRequestProvider::EditCommentAsync(PullRequestRef pullRequest, QString threadId,
                                                                            QString commentId, QString content,
                                                                            SignInPrompts prompts, std::stop_token stop)
{
    const QString path = CommentUrl(pullRequest, threadId, commentId);
    const QString method = QStringLiteral("PATCH");
    const AdoCommentUpdateRequest body{content};
    const AdoComment answer = co_await SendAsync(method, pullRequest.Repository, path, body,
                                                 &AzureDevOpsJsonContext::WriteAs<AdoCommentUpdateRequest>,
                                                 &AzureDevOpsJsonContext::Read<AdoComment>, prompts, stop);
    // The comment as the service keeps it, with its author and date.
    co_return AzureDevOpsMapper::ToComment(answer);
}

QCoro::Task<void> AzureDevOpsPullRequestProvider::DeleteCommentAsync(PullRequestRef pullRequest, QString threadId, QString commentId,
                                                                     SignInPrompts prompts, std::stop_token stop)
{
    const QString relative = RepositoryUrl(pullRequest.Repository, CommentUrl(pullRequest, threadId, commentId));
    AzureDevOpsClient client = Client();
    const QUrl base = AzureDevOpsUrls::OrganizationUrl(pullRequest.Repository);
    const QString method = QStringLiteral("DELETE");
    const HttpContentFactory noContent;
    const JsonBinding<Json> noAnswer = nullptr;
    co_await client.SendAsync<Json>(method, base, relative, noContent, noAnswer, prompts, stop);
}

QCoro::Task<void> AzureDevOpsPullRequestProvider::SetThreadStatusAsync(PullRequestRef pullRequest, QString threadId, ThreadStatus status,
                                                                       SignInPrompts prompts, std::stop_token stop)
{
    const QString path = ThreadPath(pullRequest, threadId) + QLatin1Char('?');
    const QString method = QStringLiteral("PATCH");
    const AdoThreadStatusRequest body{AzureDevOpsMapper::ToStatusName(status)};
    co_await SendAsync(method, pullRequest.Repository, path, body, &AzureDevOpsJsonContext::WriteAs<AdoThreadStatusRequest>, prompts,
                       stop);
}

QCoro::Task<ReviewIdentity> AzureDevOpsPullRequestProvider::GetCurrentIdentityAsync(RepositoryRef, SignInPrompts, std::stop_token)
{
    NotAvailable();
    co_return ReviewIdentity{};
}




QCoro::Task<std::vector<PolicyEvaluation>> AzureDevOpsPullRequestProvider::GetPolicyEvaluationsAsync(PullRequestRef, SignInPrompts,
                                                                                                     std::stop_token)
{
    NotAvailable();
    co_return std::vector<PolicyEvaluation>{};
}





QCoro::Task<ReviewSubmissionResult> AzureDevOpsPullRequestProvider::SubmitReviewAsync(PullRequestRef pullRequest,
                                                                                      ReviewSubmission submission,
                                                                                      SignInPrompts prompts, std::stop_token stop)
{
    // Refused before the first draft: a refusal after posting would report none of the
    // posted drafts, and the next submission would post them twice.
    if (submission.Vote && !submission.Reviewer)
        throw ArgumentException(QStringLiteral("A vote needs a reviewer."), QStringLiteral("submission"));
    ReviewSubmissionResult result =
        co_await ReviewSubmissionResult::PostOneByOneAsync(this, std::move(pullRequest), std::move(submission), prompts, stop);
    co_return result;
}


QCoro::Task<std::vector<PullRequestSummary>> AzureDevOpsPullRequestProvider::ListMineAsync(ProviderAccount, SignInPrompts,
                                                                                           std::stop_token)
{
    NotAvailable();
    co_return std::vector<PullRequestSummary>{};
}

} // namespace velmor
