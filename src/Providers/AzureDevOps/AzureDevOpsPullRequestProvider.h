#pragma once

#include "Foundation/JsonBinding.h"
#include "Providers/AzureDevOps/AzureDevOpsClient.h"
#include "Providers/AzureDevOps/AzureDevOpsUrls.h"
#include "Providers/AzureDevOps/Dto/AdoConnectionIdentity.h"
#include "Providers/AzureDevOps/Dto/AdoPullRequest.h"
#include "Review/IPullRequestProvider.h"

namespace velmor {

class CredentialChain;
class HttpClientFactory;

// Pull requests on Azure DevOps Services, over its REST API (api-version 7.1).
//
// A stateless singleton shared by every document, the inbox and the agent commands: it
// keeps no cache and makes a new AzureDevOpsClient for every request, so any number of
// operations may run at once.
class AzureDevOpsPullRequestProvider final : public IPullRequestProvider
{
public:
    // The named HTTP client every request goes through.
    static const QString HttpClientName;
    // The REST API version every request names (but the connection data's).
    static const QString ApiVersion;
    // The policy evaluations' own version.
    static const QString PolicyApiVersion;

    AzureDevOpsPullRequestProvider(HttpClientFactory& httpClientFactory, CredentialChain& credentials);

    QString Id() const override;
    QString DisplayName() const override;
    ProviderCapabilities Capabilities() const override { return m_capabilities; }

    std::optional<PullRequestRef> ParsePullRequestUrl(const QUrl& url) const override;
    std::optional<RepositoryRef> MatchRemote(const QString& remoteUrl) const override;
    std::optional<ProviderAccount> MatchAccount(const QUrl& url) const override;

    // The active pull requests, newest first (one request, at most 200).
    QCoro::Task<std::vector<PullRequest>> ListActiveAsync(RepositoryRef repository, SignInPrompts prompts,
                                                          std::stop_token stop) override;
    // An active pull request from refs/heads/BRANCH, or nothing.
    QCoro::Task<std::optional<PullRequest>> FindForBranchAsync(RepositoryRef repository, QString branch, SignInPrompts prompts,
                                                               std::stop_token stop) override;
    QCoro::Task<PullRequest> GetAsync(PullRequestRef pullRequest, SignInPrompts prompts, std::stop_token stop) override;
    // Ascending by number, the whole history in one request.
    QCoro::Task<std::vector<ReviewIteration>> GetIterationsAsync(PullRequestRef pullRequest, SignInPrompts prompts,
                                                                 std::stop_token stop) override;
    // Every thread in the service's order, positioned for the comparison of `iteration`
    // with `baseIteration` (0, the target branch, when none); deleted ones and those left
    // without a comment are missing.
    QCoro::Task<std::vector<ReviewThread>> GetThreadsAsync(PullRequestRef pullRequest, int iteration,
                                                           std::optional<int> baseIteration, SignInPrompts prompts,
                                                           std::stop_token stop) override;

    // The signed-in user of the repository's organisation; the id stands for a missing name.
    QCoro::Task<ReviewIdentity> GetCurrentIdentityAsync(RepositoryRef repository, SignInPrompts prompts,
                                                        std::stop_token stop) override;
    QCoro::Task<std::vector<PullRequestReviewer>> GetReviewersAsync(PullRequestRef pullRequest, SignInPrompts prompts,
                                                                    std::stop_token stop) override;
    QCoro::Task<void> VoteAsync(PullRequestRef pullRequest, ReviewIdentity reviewer, ReviewVote vote, SignInPrompts prompts,
                                std::stop_token stop) override;
    QCoro::Task<void> SetAutoCompleteAsync(PullRequestRef pullRequest, std::optional<ReviewIdentity> setBy, SignInPrompts prompts,
                                           std::stop_token stop) override;
    // The enabled policies' evaluations in the service's order; none without a project id.
    QCoro::Task<std::vector<PolicyEvaluation>> GetPolicyEvaluationsAsync(PullRequestRef pullRequest, SignInPrompts prompts,
                                                                         std::stop_token stop) override;
    QCoro::Task<ReviewComment> ReplyAsync(PullRequestRef pullRequest, QString threadId, QString content, SignInPrompts prompts,
                                          std::stop_token stop) override;
    QCoro::Task<ReviewThread> CreateThreadAsync(PullRequestRef pullRequest, std::optional<ThreadAnchor> anchor, int iteration,
                                                std::optional<int> baseIteration, QString content, SignInPrompts prompts,
                                                std::stop_token stop) override;
    QCoro::Task<ReviewComment> EditCommentAsync(PullRequestRef pullRequest, QString threadId, QString commentId, QString content,
                                                SignInPrompts prompts, std::stop_token stop) override;
    QCoro::Task<void> DeleteCommentAsync(PullRequestRef pullRequest, QString threadId, QString commentId, SignInPrompts prompts,
                                         std::stop_token stop) override;
    // Azure DevOps has no review of its own: the drafts go one by one, then the vote. A
    // vote without a reviewer is refused before anything is posted.
    QCoro::Task<ReviewSubmissionResult> SubmitReviewAsync(PullRequestRef pullRequest, ReviewSubmission submission,
                                                          SignInPrompts prompts, std::stop_token stop) override;
    // "@<" and the identity's id, ">".
    QString FormatMention(const ReviewIdentity& identity) const override;
    QCoro::Task<void> SetThreadStatusAsync(PullRequestRef pullRequest, QString threadId, ThreadStatus status, SignInPrompts prompts,
                                           std::stop_token stop) override;
    // The active pull requests the signed-in user reviews or created, in each project of
    // the account (or the whole organisation), newest first: all or a failure.
    QCoro::Task<std::vector<PullRequestSummary>> ListMineAsync(ProviderAccount account, SignInPrompts prompts,
                                                               std::stop_token stop) override;

    // What the operations share.

    // A new client for one request.
    AzureDevOpsClient Client() const;
    // The request address relative to the organisation URL: the repository's API path,
    // `path` (which starts with "/" and holds the "?" of the query), then "api-version=7.1",
    // after "&" unless the path ends in "?".
    static QString RepositoryUrl(const RepositoryRef& repository, const QString& path);

    // A GET of a repository-level path, decoded as T.
    template <typename T>
    QCoro::Task<T> GetAsync(RepositoryRef repository, QString path, JsonBinding<T> answerType, SignInPrompts prompts,
                            std::stop_token stop) const
    {
        AzureDevOpsClient client = Client();
        const QUrl base = AzureDevOpsUrls::OrganizationUrl(repository);
        const QString relative = RepositoryUrl(repository, path);
        T answer = co_await client.GetAsync<T>(base, relative, answerType, prompts, stop);
        co_return answer;
    }

    // Sends `body` as JSON to a repository-level path; the answer's body is not read.
    template <typename TBody>
    QCoro::Task<void> SendAsync(QString method, RepositoryRef repository, QString path, TBody body, JsonWriter<TBody> bodyType,
                                SignInPrompts prompts, std::stop_token stop) const
    {
        AzureDevOpsClient client = Client();
        const QUrl base = AzureDevOpsUrls::OrganizationUrl(repository);
        const QString relative = RepositoryUrl(repository, path);
        const HttpContentFactory content = JsonContent(bodyType(body));
        const JsonBinding<Json> noAnswer = nullptr;
        co_await client.SendAsync<Json>(method, base, relative, content, noAnswer, prompts, stop);
    }

    // The same, with the answer decoded as TResult.
    template <typename TBody, typename TResult>
    QCoro::Task<TResult> SendAsync(QString method, RepositoryRef repository, QString path, TBody body, JsonWriter<TBody> bodyType,
                                   JsonBinding<TResult> answerType, SignInPrompts prompts, std::stop_token stop) const
    {
        AzureDevOpsClient client = Client();
        const QUrl base = AzureDevOpsUrls::OrganizationUrl(repository);
        const QString relative = RepositoryUrl(repository, path);
        const HttpContentFactory content = JsonContent(bodyType(body));
        std::optional<TResult> answer = co_await client.SendAsync<TResult>(method, base, relative, content, answerType, prompts, stop);
        co_return std::move(*answer);
    }

    // The path of one comment, ending in "?". Fails (kind 4) for a thread or comment id
    // that is not a decimal number, before anything is sent.
    static QString CommentUrl(const PullRequestRef& pullRequest, const QString& threadId, const QString& commentId);

    // Who is signed in to the organisation at `organization`, from its connection data;
    // fails (kind 4) when the answer names no one.
    QCoro::Task<AdoConnectionIdentity> GetSignedInAsync(QUrl organization, SignInPrompts prompts, std::stop_token stop) const;

    // The pull request as Azure DevOps gives it.
    QCoro::Task<AdoPullRequest> GetPullRequestAsync(PullRequestRef pullRequest, SignInPrompts prompts, std::stop_token stop) const;

    // A content factory of the body written compactly, as "application/json; charset=utf-8";
    // each attempt gets its own copy.
    static HttpContentFactory JsonContent(const Json& body);

private:
    HttpClientFactory& m_httpClientFactory;
    CredentialChain& m_credentials;
    const ProviderCapabilities m_capabilities;
};

} // namespace velmor
