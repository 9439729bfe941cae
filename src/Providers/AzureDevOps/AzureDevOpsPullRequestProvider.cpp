/*
 * Talks to the Azure DevOps REST API on behalf of the review code: it reads pull requests,
 * iterations, threads, reviewers and policies, and writes votes, comments, thread states and
 * auto-complete. A typical call builds a relative path with an open query, sends it, reads the
 * JSON into an Ado record and has AzureDevOpsMapper turn that into a shared review record.
 * Requests bound to one repository get their prefix and version from RepositoryUrl, while sign-in,
 * policy and inbox requests go to the organisation's address and build theirs by hand. Nothing is
 * cached between calls, so policies and the inbox each begin with a lookup of their own for an id
 * the next request needs.
 */
#include "Providers/AzureDevOps/AzureDevOpsPullRequestProvider.h"

#include "Http/HttpClientFactory.h"
#include "Http/PathSegment.h"
#include "Providers/AzureDevOps/AzureDevOpsHosts.h"
#include "Providers/AzureDevOps/AzureDevOpsMapper.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/AsciiNumber.h"
#include "Providers/AzureDevOps/Dto/AzureDevOpsJsonContext.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace velmor {

namespace {

using Kind = PullRequestProviderErrorKind;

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
    // The check runs while the path is being built, so a malformed id ends the call before
    // anything is sent. Callers are coroutines, so they see the exception when they await the
    // task.
    if (!ParseAsciiInt32(id))
        throw PullRequestProviderException(Kind::Failed, QStringLiteral("'%1' is not an Azure DevOps %2.").arg(id, QLatin1String(what)));
    return AzureDevOpsUrls::EscapeDataString(id);
}

// Has no trailing '?', because callers either append a further segment such as "/threads" or close
// the path with '?' themselves.
QString PullRequestPath(const PullRequestRef& pullRequest)
{
    return QStringLiteral("/pullrequests/") + QString::number(pullRequest.Number);
}

// Also left without a '?', so that "/comments" can follow. For pull request 12 and thread "34" it
// gives "/pullrequests/12/threads/34".
QString ThreadPath(const PullRequestRef& pullRequest, const QString& threadId)
{
    return PullRequestPath(pullRequest) + QStringLiteral("/threads/") + PathId(threadId, "thread");
}


} // namespace

const QString AzureDevOpsPullRequestProvider::HttpClientName = QStringLiteral("azure-devops");
const QString AzureDevOpsPullRequestProvider::ApiVersion = QStringLiteral("7.1");
// Policy evaluations are asked for with their own preview version; the other versioned requests
// use ApiVersion.
const QString AzureDevOpsPullRequestProvider::PolicyApiVersion = QStringLiteral("7.1-preview.1");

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

// A mention carries the identity's id, not its display name: the id "ab" gives "@<ab>".
QString AzureDevOpsPullRequestProvider::FormatMention(const ReviewIdentity& identity) const
{
    return QStringLiteral("@<") + identity.Id + QLatin1Char('>');
}

// Makes a new client object for each call, with the named HTTP client and the provider's
// credential chain, so no client is shared between running tasks.
AzureDevOpsClient AzureDevOpsPullRequestProvider::Client() const
{
    return AzureDevOpsClient(m_httpClientFactory.CreateClient(HttpClientName), m_credentials);
}

// The path must already contain its '?', since only the joining '&' is decided here.
// "/pullrequests/7?" becomes "…/pullrequests/7?api-version=7.1", and "/pullrequests?a=b" becomes
// "…/pullrequests?a=b&api-version=7.1". A path without any '?' would get "&api-version" glued to
// its last segment and carry no query at all.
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
    // The body is serialised once and the bytes are captured by value, so the factory outlives
    // `body` and can be called repeatedly, giving equal content each time.
    return [bytes] { return HttpContent{bytes, QStringLiteral("application/json; charset=utf-8")}; };
}

// Ends with '?' so that it can go straight to RepositoryUrl. Both ids pass through PathId, so
// either one can make this throw.
QString AzureDevOpsPullRequestProvider::CommentUrl(const PullRequestRef& pullRequest, const QString& threadId, const QString& commentId)
{
    return ThreadPath(pullRequest, threadId) + QStringLiteral("/comments/") + PathId(commentId, "comment") + QLatin1Char('?');
}

// Gives the service's own record instead of the mapped one, because GetPolicyEvaluationsAsync
// needs the project id inside it. Arguments are taken by value here and in the other coroutines:
// they live in the coroutine's frame and stay valid across a suspension, which a reference to a
// caller's temporary would not.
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
    // One request with a limit of 200 and no paging, so a repository with more active pull
    // requests is listed only in part. The sort below orders what came back; it does not choose
    // which ones come.
    const QString path = QStringLiteral("/pullrequests?searchCriteria.status=active&$top=200");
    const AdoList<AdoPullRequest> answer =
        co_await GetAsync(repository, path, &AzureDevOpsJsonContext::Read<AdoList<AdoPullRequest>>, prompts, stop);
    // A copy, since the answer is const and the sort works in place.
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

// Takes the short branch name and adds "refs/heads/" itself, so a full ref passed in would get the
// prefix twice. The prefix is escaped along with the name because both are part of one query
// value. Only active pull requests count, and when several share the source branch the service's
// first one is taken.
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

// The mapped form of GetPullRequestAsync. The result is filed under the repository the caller
// named, not the one in the answer.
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
    // Puts the iterations in ascending order of id whatever order the service used, so the last
    // element is the newest push.
    std::stable_sort(iterations.begin(), iterations.end(), [](const AdoIteration& a, const AdoIteration& b) { return a.Id < b.Id; });
    std::vector<ReviewIteration> mapped;
    mapped.reserve(iterations.size());
    for (const AdoIteration& iteration : iterations)
        mapped.push_back(AzureDevOpsMapper::ToIteration(iteration));
    co_return mapped;
}

// Without a base iteration the comparison starts at the target branch: iteration 3 alone asks for
// "$iteration=3&$baseIteration=0". CreateThreadAsync fills the same gap differently, with the
// iteration itself.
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
        // Threads the mapper rejects are left out, so the result can be shorter than the answer
        // and positions in the two lists need not match.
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

// The reviewer is named by the address and the body holds only the number, so repeating the call
// with the same vote sets the same value again instead of adding a second one.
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

// Turning auto-complete on and off is the same PATCH with a different identity: `setBy` names the
// person it is set for, and none switches it off. The body holds this one field, so the request
// names no other property of the pull request.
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

// The thread id is checked by ThreadPath before the request. The returned comment is built from
// the service's answer, so it carries the id a later edit or delete has to name.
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

// Opens a thread with one comment. With an anchor it sits on a file and is tied to the iterations
// being compared; without one both contexts stay unset and it is about the whole pull request.
QCoro::Task<ReviewThread> AzureDevOpsPullRequestProvider::CreateThreadAsync(PullRequestRef pullRequest, std::optional<ThreadAnchor> anchor,
                                                                            int iteration, std::optional<int> baseIteration,
                                                                            QString content, SignInPrompts prompts,
                                                                            std::stop_token stop)
{
    AdoThreadRequest body;
    // The middle value is the parent comment: 0 here because a thread's opening comment answers
    // nothing, where ReplyAsync passes 1.
    body.Comments.push_back(AdoCommentRequest{content, 0, 1});
    body.Status = 1;
    if (anchor) {
        body.ThreadContext = AzureDevOpsMapper::ToThreadContext(*anchor);
        // The pair is the left and right side of the comparison. Iteration 4 with base 2 gives {2,
        // 4}; without a base it gives {4, 4}. The anchor's lines are meaningful only against these
        // iterations, so they must be the ones the user was looking at.
        body.PullRequestThreadContext = AdoPullRequestThreadContext{AdoIterationContext{baseIteration.value_or(iteration), iteration}};
    }
    const QString path = PullRequestPath(pullRequest) + QStringLiteral("/threads?");
    const QString method = QStringLiteral("POST");
    const AdoThread answer = co_await SendAsync(method, pullRequest.Repository, path, body,
                                                &AzureDevOpsJsonContext::WriteAs<AdoThreadRequest>,
                                                &AzureDevOpsJsonContext::Read<AdoThread>, prompts, stop);
    // The mapper gives none when the answer is marked deleted or holds no comment that is not
    // deleted. The request has been answered by then, so the exception below does not mean that
    // nothing was posted.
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

// Uses the client directly because there is no request body to write and no answer to read, which
// is also why it calls RepositoryUrl itself.
QCoro::Task<void> AzureDevOpsPullRequestProvider::DeleteCommentAsync(PullRequestRef pullRequest, QString threadId, QString commentId,
                                                                     SignInPrompts prompts, std::stop_token stop)
{
    const QString relative = RepositoryUrl(pullRequest.Repository, CommentUrl(pullRequest, threadId, commentId));
    AzureDevOpsClient client = Client();
    const QUrl base = AzureDevOpsUrls::OrganizationUrl(pullRequest.Repository);
    const QString method = QStringLiteral("DELETE");
    // An empty factory stands for the absent body and a null binding for the absent answer. Json
    // only settles the template's type; the result is dropped.
    const HttpContentFactory noContent;
    const JsonBinding<Json> noAnswer = nullptr;
    co_await client.SendAsync<Json>(method, base, relative, noContent, noAnswer, prompts, stop);
}

// Several statuses share one service name, so this does not round-trip: setting `Unknown` or
// `Comment` sends "active", and the thread reads back as active.
QCoro::Task<void> AzureDevOpsPullRequestProvider::SetThreadStatusAsync(PullRequestRef pullRequest, QString threadId, ThreadStatus status,
                                                                       SignInPrompts prompts, std::stop_token stop)
{
    const QString path = ThreadPath(pullRequest, threadId) + QLatin1Char('?');
    const QString method = QStringLiteral("PATCH");
    const AdoThreadStatusRequest body{AzureDevOpsMapper::ToStatusName(status)};
    co_await SendAsync(method, pullRequest.Repository, path, body, &AzureDevOpsJsonContext::WriteAs<AdoThreadStatusRequest>, prompts,
                       stop);
}










QCoro::Task<ReviewSubmissionResult> AzureDevOpsPullRequestProvider::SubmitReviewAsync(PullRequestRef pullRequest,
                                                                                      ReviewSubmission submission,
                                                                                      SignInPrompts prompts, std::stop_token stop)
{
    // Refused before the first draft: a refusal after posting would report none of the
    // posted drafts, and the next submission would post them twice.
    if (submission.Vote && !submission.Reviewer)
        throw ArgumentException(QStringLiteral("A vote needs a reviewer."), QStringLiteral("submission"));
    // The posting code gets `this`, so the provider has to stay alive until the task has finished.
    // Both arguments are moved from and must not be read after this line, which is why the vote is
    // checked above.
    ReviewSubmissionResult result =
        co_await ReviewSubmissionResult::PostOneByOneAsync(this, std::move(pullRequest), std::move(submission), prompts, stop);
    co_return result;
}



// Takes an organisation address instead of a repository, because the inbox asks before it knows of
// any repository.
QCoro::Task<AdoConnectionIdentity> AzureDevOpsPullRequestProvider::GetSignedInAsync(QUrl organization, SignInPrompts prompts,
                                                                                    std::stop_token stop) const
{
    AzureDevOpsClient client = Client();
    // The one request without an api-version.
    const QString relative = QStringLiteral("_apis/connectionData");
    const AdoConnectionData answer =
        co_await client.GetAsync(organization, relative, &AzureDevOpsJsonContext::Read<AdoConnectionData>, prompts, stop);
    // An answer without an id is an error, not an empty identity: ListMineAsync puts the id into
    // its searches and would otherwise search for nobody.
    if (!answer.AuthenticatedUser || answer.AuthenticatedUser->Id.isEmpty())
        throw PullRequestProviderException(Kind::Failed, QStringLiteral("Azure DevOps did not say who is signed in."));
    co_return *answer.AuthenticatedUser;
}

QCoro::Task<ReviewIdentity> AzureDevOpsPullRequestProvider::GetCurrentIdentityAsync(RepositoryRef repository, SignInPrompts prompts,
                                                                                    std::stop_token stop)
{
    const QUrl organization = AzureDevOpsUrls::OrganizationUrl(repository);
    const AdoConnectionIdentity identity = co_await GetSignedInAsync(organization, prompts, stop);
    // Only an absent name falls back to the id; a name that is present but empty is kept as it is.
    const QString name = identity.ProviderDisplayName.isNull() ? identity.Id : identity.ProviderDisplayName;
    co_return ReviewIdentity{identity.Id, name};
}

QCoro::Task<std::vector<PolicyEvaluation>> AzureDevOpsPullRequestProvider::GetPolicyEvaluationsAsync(PullRequestRef pullRequest,
                                                                                                     SignInPrompts prompts,
                                                                                                     std::stop_token stop)
{
    // Evaluations are filed under an artifact id that holds the project's GUID, which only
    // the pull request itself gives.
    const AdoPullRequest read = co_await GetPullRequestAsync(pullRequest, prompts, stop);
    // Without the project's id no artifact can be named, so the result is an empty list and the
    // second request is not sent. Callers cannot tell this from a pull request that has no
    // policies.
    if (!read.Repository || !read.Repository->Project || read.Repository->Project->Id.isEmpty())
        co_return std::vector<PolicyEvaluation>{};
    const QString artifact = QStringLiteral("vstfs:///CodeReview/CodeReviewId/") + read.Repository->Project->Id + QLatin1Char('/')
                             + QString::number(pullRequest.Number);
    const RepositoryRef& repository = pullRequest.Repository;
    // A reference without a project uses the repository's name as the project's name.
    const QString project = repository.Project.value_or(repository.Name);
    // Built by hand because evaluations live under the project, not under the repository path that
    // RepositoryUrl would put in front, and need the policy version.
    const QString relative = AzureDevOpsUrls::EscapeDataString(project) + QStringLiteral("/_apis/policy/evaluations?artifactId=")
                             + AzureDevOpsUrls::EscapeDataString(artifact) + QStringLiteral("&api-version=") + PolicyApiVersion;
    AzureDevOpsClient client = Client();
    const QUrl base = AzureDevOpsUrls::OrganizationUrl(repository);
    const AdoList<AdoPolicyEvaluation> answer =
        co_await client.GetAsync(base, relative, &AzureDevOpsJsonContext::Read<AdoList<AdoPolicyEvaluation>>, prompts, stop);
    std::vector<PolicyEvaluation> evaluations;
    for (const AdoPolicyEvaluation& evaluation : answer.Items()) {
        if (std::optional<PolicyEvaluation> shown = AzureDevOpsMapper::ToPolicyEvaluation(evaluation))
            evaluations.push_back(std::move(*shown));
    }
    co_return evaluations;
}

// Lists the active pull requests the signed-in user wrote or reviews. Each scope is searched
// twice, once by reviewer and once by creator, so two projects cost four searches after the
// sign-in request. Each search is limited to 200 and is not paged.
QCoro::Task<std::vector<PullRequestSummary>> AzureDevOpsPullRequestProvider::ListMineAsync(ProviderAccount account, SignInPrompts prompts,
                                                                                           std::stop_token stop)
{
    const QUrl base = AzureDevOpsUrls::OrganizationUrl(account.Host, account.Organization);
    // One scope per project, or the whole organisation.
    QStringList scopes;
    for (const QString& project : account.Projects) {
        // Project names come from the settings file: "." or ".." would survive escaping
        // and point the search at the organisation or above it.
        if (IsDotSegment(project))
            throw PullRequestProviderException(Kind::Failed, QStringLiteral("'%1' is not an Azure DevOps project.").arg(project));
        // The slash lets the scope stand directly before "_apis". The empty scope added below has
        // none, so that address starts at the organisation.
        scopes.append(AzureDevOpsUrls::EscapeDataString(project) + QLatin1Char('/'));
    }
    if (scopes.isEmpty())
        scopes.append(QString());

    // Only the id is used; nothing is searched when the answer names no one.
    const AdoConnectionIdentity signedIn = co_await GetSignedInAsync(base, prompts, stop);
    const QString me = signedIn.Id;

    // The first copy of each pull request, by (project, repository, id) compared exactly,
    // in the order found.
    struct Found
    {
        QString Project;
        QString Repository;
        AdoPullRequest PullRequest;
    };
    std::vector<Found> found;
    // Used only to recognise repeats; `found` keeps the order, which a set sorted by key would
    // lose.
    std::set<std::tuple<QString, QString, int>> seen;
    const QString escapedMe = AzureDevOpsUrls::EscapeDataString(me);
    for (const QString& scope : scopes) {
        for (const QLatin1String criterion : {QLatin1String("reviewerId"), QLatin1String("creatorId")}) {
            // One after the other: the first failure ends the listing, and nothing later is sent.
            const QString relative = scope + QStringLiteral("_apis/git/pullrequests?searchCriteria.") + criterion + QLatin1Char('=')
                                     + escapedMe + QStringLiteral("&searchCriteria.status=active&$top=200&api-version=") + ApiVersion;
            AzureDevOpsClient client = Client();
            const AdoList<AdoPullRequest> answer =
                co_await client.GetAsync(base, relative, &AzureDevOpsJsonContext::Read<AdoList<AdoPullRequest>>, prompts, stop);
            for (const AdoPullRequest& pullRequest : answer.Items()) {
                const std::optional<AdoRepository>& repository = pullRequest.Repository;
                // Without a project name no repository reference can be built for the row, so the
                // entry is skipped.
                if (!repository || !repository->Project || repository->Project->Name.isEmpty())
                    continue;
                const QString project = repository->Project->Name;
                const QString name = repository->Name.isNull() ? QStringLiteral("") : repository->Name;
                // True only for the first insertion of a key. A pull request the user both wrote
                // and reviews turns up in both searches and gives one row, made from the reviewer
                // search's copy because that search runs first.
                if (seen.emplace(project, name, pullRequest.PullRequestId).second)
                    found.push_back(Found{project, name, pullRequest});
            }
        }
    }

    // Newest first; equal dates keep the order in which they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.PullRequest.CreationDate > b.PullRequest.CreationDate; });
    // Tells whether the account uses the older host form, so that the rows' repository references
    // are built for the same form as the account.
    const bool legacy = account.Host.endsWith(AzureDevOpsHosts::LegacySuffix, Qt::CaseInsensitive);
    std::vector<PullRequestSummary> rows;
    rows.reserve(found.size());
    for (const Found& entry : found) {
        const RepositoryRef repository = AzureDevOpsUrls::Repository(account.Organization, entry.Project, entry.Repository, legacy);
        // The same id that drove the searches goes to the mapper, which compares it with the
        // author and reviewers to mark the user's part in each row.
        rows.push_back(AzureDevOpsMapper::ToSummary(repository, entry.PullRequest, me));
    }
    co_return rows;
}

} // namespace velmor
