/*
 * Answers the read side of a GitHub provider: it turns a repository or pull request into REST
 * paths or GraphQL variables, sends them through a client made for that host, and passes what
 * comes back to GitHubMapper. GraphQL connections are read page by page through one shared
 * template, REST lists through the client's own paging. Iterations are built in two stages, first
 * the heads from the timeline, then one merge base per head, and both results are kept in maps
 * under separate locks. Reading iterations afresh replaces the stored list, while IterationsAsync
 * is content with the list already there.
 */
#include "Providers/GitHub/GitHubPullRequestProvider.h"

#include "Http/HttpClientFactory.h"
#include "Providers/GitHub/Dto/GitHubGraphQlJsonContext.h"
#include "Providers/GitHub/Dto/GitHubJsonContext.h"
#include "Providers/GitHub/GitHubMapper.h"
#include "Providers/GitHub/GitHubQueries.h"
#include "Providers/GitHub/GitHubUrls.h"

#include <algorithm>

namespace velmor {

namespace {

using Kind = PullRequestProviderErrorKind;

// The constructor stores the result in a const member, so the answer is the same for each host and
// repository, enterprise hosts included.
ProviderCapabilities GitHubCapabilities()
{
    ProviderCapabilities capabilities;
    capabilities.Votes = true;
    capabilities.AutoComplete = true;
    capabilities.Policies = true;
    capabilities.Comments = true;
    // A GitHub review cannot reject outright or be taken back.
    capabilities.VoteChoices = {ReviewVote::Approved, ReviewVote::ApprovedWithSuggestions, ReviewVote::WaitingForAuthor};
    capabilities.Mentions = true;
    capabilities.Suggestions = true;
    capabilities.EditComments = true;
    return capabilities;
}

} // namespace

// Factory, credentials, time and host list are kept as references, so all four must outlive the
// provider and any operation still running on it.
GitHubPullRequestProvider::GitHubPullRequestProvider(HttpClientFactory& httpClientFactory, CredentialChain& credentials,
                                                     TimeProvider& time, const EnterpriseHosts& enterpriseHosts)
    : m_httpClientFactory(httpClientFactory)
    , m_credentials(credentials)
    , m_time(time)
    , m_enterpriseHosts(enterpriseHosts)
    , m_capabilities(GitHubCapabilities())
{
}

QString GitHubPullRequestProvider::Id() const
{
    return GitHubUrls::ProviderId;
}

QString GitHubPullRequestProvider::DisplayName() const
{
    return QStringLiteral("GitHub");
}

// Hands over the same host list as MatchRemote and MatchAccount, so pull request addresses,
// remotes and accounts are judged against one set of enterprise hosts.
std::optional<PullRequestRef> GitHubPullRequestProvider::ParsePullRequestUrl(const QUrl& url) const
{
    return GitHubUrls::ParsePullRequestUrl(url, &m_enterpriseHosts);
}

std::optional<RepositoryRef> GitHubPullRequestProvider::MatchRemote(const QString& remoteUrl) const
{
    return GitHubUrls::MatchRemote(remoteUrl, &m_enterpriseHosts);
}

std::optional<ProviderAccount> GitHubPullRequestProvider::MatchAccount(const QUrl& url) const
{
    return GitHubUrls::MatchAccount(url, &m_enterpriseHosts);
}

QString GitHubPullRequestProvider::FormatMention(const ReviewIdentity& identity) const
{
    return QLatin1Char('@') + identity.Id;
}

GitHubClient GitHubPullRequestProvider::Client(const QString& host) const
{
    return GitHubClient(m_httpClientFactory.CreateClient(GitHubClient::HttpClientName), m_credentials, m_time, host);
}

GitHubClient GitHubPullRequestProvider::Client(const RepositoryRef& repository) const
{
    return Client(repository.WebUrl.host());
}

GitHubClient GitHubPullRequestProvider::Client(const PullRequestRef& pullRequest) const
{
    return Client(pullRequest.Repository);
}

QString GitHubPullRequestProvider::PullRequestPath(const PullRequestRef& pullRequest)
{
    return GitHubUrls::RepositoryPath(pullRequest.Repository) + QStringLiteral("/pulls/") + QString::number(pullRequest.Number);
}

// GitHub numbers issues and pull requests in one sequence, so the pull request's own number also
// names its issue side, where the conversation comments live.
QString GitHubPullRequestProvider::IssuePath(const PullRequestRef& pullRequest)
{
    return GitHubUrls::RepositoryPath(pullRequest.Repository) + QStringLiteral("/issues/") + QString::number(pullRequest.Number);
}

// The keys must match the variable names declared in the GraphQL documents. ReadConnectionAsync
// adds "after" to this set for each page.
GraphQlVariables GitHubPullRequestProvider::Variables(const PullRequestRef& pullRequest)
{
    GraphQlVariables variables;
    variables.Set(QStringLiteral("owner"), pullRequest.Repository.Organization);
    variables.Set(QStringLiteral("name"), pullRequest.Repository.Name);
    variables.Set(QStringLiteral("number"), pullRequest.Number);
    return variables;
}

// The order of the values must follow the PullRequestKey tuple. The texts compare
// case-sensitively, so two references that differ only in the case of the owner's name get
// separate cache entries.
GitHubPullRequestProvider::PullRequestKey GitHubPullRequestProvider::KeyOf(const PullRequestRef& pullRequest)
{
    const RepositoryRef& repository = pullRequest.Repository;
    return {repository.ProviderId, repository.WebUrl.toString(QUrl::FullyEncoded), repository.Organization, repository.Project,
            repository.Name,       pullRequest.Number};
}

// The arguments are taken by value because the coroutine outlives the call expression: a reference
// to a caller's temporary could dangle after the first suspension.
QCoro::Task<std::vector<PullRequest>> GitHubPullRequestProvider::ListActiveAsync(RepositoryRef repository, SignInPrompts prompts,
                                                                                 std::stop_token stop)
{
    GitHubClient client = Client(repository);
    const QString path = GitHubUrls::RepositoryPath(repository) + QStringLiteral("/pulls?state=open&per_page=100");
    std::vector<GhPullRequest> open =
        co_await client.GetPagesAsync<GhPullRequest>(path, &GitHubJsonContext::Read<std::vector<GhPullRequest>>, prompts, stop);
    // Compares with ">" to put the latest creation time first; being stable, the sort leaves pull
    // requests with equal times in the order GitHub gave them.
    std::stable_sort(open.begin(), open.end(),
                     [](const GhPullRequest& a, const GhPullRequest& b) { return a.CreatedAt > b.CreatedAt; });
    std::vector<PullRequest> pullRequests;
    pullRequests.reserve(open.size());
    for (const GhPullRequest& pullRequest : open)
        pullRequests.push_back(GitHubMapper::ToPullRequest(repository, pullRequest));
    co_return pullRequests;
}

// Costs one request when the repository itself has the pull request, and up to three otherwise:
// the search here, the repository's record to learn its parent, and the search in the parent. For
// branch "fix" of owner "ana" both searches filter on "ana:fix", escaped once here.
QCoro::Task<std::optional<PullRequest>> GitHubPullRequestProvider::FindForBranchAsync(RepositoryRef repository, QString branch,
                                                                                      SignInPrompts prompts, std::stop_token stop)
{
    // The head is always the given repository's owner and branch: a fork's pull request is
    // opened in the parent from the fork's branch.
    const QString headFilter = GitHubUrls::EscapeDataString(repository.Organization + QLatin1Char(':') + branch);
    std::optional<PullRequest> found = co_await FindAsync(repository, headFilter, prompts, stop);
    if (found)
        co_return found;

    GitHubClient client = Client(repository);
    const QString path = GitHubUrls::RepositoryPath(repository);
    const GhRepository answer = co_await client.GetAsync(path, &GitHubJsonContext::Read<GhRepository>, prompts, stop);
    // Points into `answer`, which must stay alive as long as `parent` is used. GitHub names a
    // parent only for a fork; one without a name or an owner login cannot be addressed and counts
    // as no parent.
    const GhRepository* parent = answer.Parent.get();
    if (!parent || parent->Name.isEmpty() || !parent->Owner || parent->Owner->Login.isEmpty())
        co_return std::nullopt;
    // A fork and its parent live on the same host, so the host is carried over and only owner and
    // name change.
    RepositoryRef parentRepository = GitHubUrls::Repository(repository.WebUrl.host(), parent->Owner->Login, parent->Name);
    std::optional<PullRequest> inParent = co_await FindAsync(std::move(parentRepository), headFilter, prompts, stop);
    co_return inParent;
}

// Expects `headFilter` to be escaped already and puts it into the query as it is; escaping it here
// too would garble the filter. The result refers to `repository`, which is how a hit in the parent
// comes to name the parent.
QCoro::Task<std::optional<PullRequest>> GitHubPullRequestProvider::FindAsync(RepositoryRef repository, QString headFilter,
                                                                             SignInPrompts prompts, std::stop_token stop)
{
    GitHubClient client = Client(repository);
    const QString path = GitHubUrls::RepositoryPath(repository) + QStringLiteral("/pulls?state=open&head=") + headFilter
                         + QStringLiteral("&per_page=1");
    const std::vector<GhPullRequest> open =
        co_await client.GetAsync(path, &GitHubJsonContext::Read<std::vector<GhPullRequest>>, prompts, stop);
    if (open.empty())
        co_return std::nullopt;
    co_return GitHubMapper::ToPullRequest(repository, open.front());
}

QCoro::Task<PullRequest> GitHubPullRequestProvider::GetAsync(PullRequestRef pullRequest, SignInPrompts prompts, std::stop_token stop)
{
    GitHubClient client = Client(pullRequest);
    const QString path = PullRequestPath(pullRequest);
    const GhPullRequest answer = co_await client.GetAsync(path, &GitHubJsonContext::Read<GhPullRequest>, prompts, stop);
    co_return GitHubMapper::ToPullRequest(pullRequest.Repository, answer);
}

// The repository only selects the host: "user" is the account whose credentials the request
// carries, whatever the repository.
QCoro::Task<ReviewIdentity> GitHubPullRequestProvider::GetCurrentIdentityAsync(RepositoryRef repository, SignInPrompts prompts,
                                                                               std::stop_token stop)
{
    GitHubClient client = Client(repository);
    const QString path = QStringLiteral("user");
    const GhUser user = co_await client.GetAsync(path, &GitHubJsonContext::Read<GhUser>, prompts, stop);
    const std::optional<ReviewIdentity> identity = GitHubMapper::ToIdentity(user);
    if (!identity)
        throw PullRequestProviderException(Kind::Failed, QStringLiteral("GitHub did not say who is signed in."));
    co_return *identity;
}

// `selector` is a pointer to the member of GqlPullRequest that holds the wanted connection, so one
// loop serves connections of different node types. `document` must ask for that same connection
// and accept an "after" variable, otherwise the loop finds nothing to collect or cannot move on.
template <typename TNode>
QCoro::Task<std::pair<GqlPullRequest, std::vector<TNode>>> GitHubPullRequestProvider::ReadConnectionAsync(
    PullRequestRef pullRequest, QString document, ConnectionOf<TNode> selector, SignInPrompts prompts, std::stop_token stop)
{
    const JsonBinding<GqlResponse<GqlPullRequestData>> binding = &GitHubGraphQlJsonContext::Read<GqlResponse<GqlPullRequestData>>;
    std::optional<GqlPullRequest> first;
    std::vector<TNode> nodes;
    // A null cursor asks for the first page. With three pages the requests carry null, the end
    // cursor of page one, then that of page two; page three reports no next page and ends the
    // loop.
    GraphQlValue after = nullptr;
    // Reaching the page limit is not an error: the nodes read so far are returned and later ones
    // are left out.
    for (int page = 0; page < GitHubClient::MaxPages; ++page) {
        GraphQlVariables variables = Variables(pullRequest);
        variables.Set(QStringLiteral("after"), after);
        GitHubClient client = Client(pullRequest);
        GqlPullRequestData data = co_await client.GraphQlAsync<GqlPullRequestData>(document, variables, binding, prompts, stop);
        // Checked on every page: a pull request gone between pages fails the read.
        if (!data.Repository || !data.Repository->PullRequest)
            throw PullRequestProviderException(Kind::NotFound,
                                               QStringLiteral("GitHub could not find pull request #%1.").arg(pullRequest.Number));
        GqlPullRequest& read = *data.Repository->PullRequest;
        std::optional<GqlConnection<TNode>> connection = std::move(read.*selector);
        // Moving from an optional leaves it engaged with an emptied value, so it is reset
        // explicitly. The returned pull request then has no connection there, and callers take the
        // nodes from the vector.
        read.*selector = std::nullopt;
        if (!first)
            first = std::move(read);
        // An answer without the connection ends the read with the nodes gathered so far, unlike a
        // missing pull request, which throws.
        if (!connection)
            break;
        std::move(connection->Nodes.begin(), connection->Nodes.end(), std::back_inserter(nodes));
        const std::optional<GqlPageInfo>& pageInfo = connection->PageInfo;
        // A null end cursor has to stop the loop even if a next page is announced: sent as "after"
        // it would fetch the first page again and duplicate its nodes.
        if (!pageInfo || !pageInfo->HasNextPage || pageInfo->EndCursor.isNull())
            break;
        after = pageInfo->EndCursor;
    }
    // `first` is set here, because the first pass either throws or fills it before any break.
    co_return std::pair<GqlPullRequest, std::vector<TNode>>(std::move(*first), std::move(nodes));
}

// The connections other files of the provider read.
template QCoro::Task<std::pair<GqlPullRequest, std::vector<GqlReviewThread>>> GitHubPullRequestProvider::ReadConnectionAsync<
    GqlReviewThread>(PullRequestRef, QString, ConnectionOf<GqlReviewThread>, SignInPrompts, std::stop_token);

QCoro::Task<std::vector<ReviewIteration>> GitHubPullRequestProvider::GetIterationsAsync(PullRequestRef pullRequest,
                                                                                        SignInPrompts prompts, std::stop_token stop)
{
    const QString document = GitHubQueries::PullRequestTimeline;
    const ConnectionOf<GqlTimelineItem> selector = &GqlPullRequest::TimelineItems;
    const auto [read, items] = co_await ReadConnectionAsync<GqlTimelineItem>(pullRequest, document, selector, prompts, stop);
    // One target commit serves all iterations, so older heads are also compared with the target
    // branch as it stands now, not as it stood when they were pushed.
    const QString target = read.BaseRefOid;
    const std::vector<IterationHead> heads = GitHubMapper::ToIterationHeads(read, items);

    std::vector<ReviewIteration> iterations;
    iterations.reserve(heads.size());
    for (const IterationHead& head : heads) {
        // One compare at a time: most are cached, and the rest must not flood the host.
        QString mergeBase;
        if (!target.isEmpty())
            mergeBase = co_await MergeBaseAsync(pullRequest.Repository, target, head.Commit, prompts, stop);
        // The number comes from the size before the insertion: the first head gets 0 + 1 = 1, the
        // third 2 + 1 = 3. Without a target commit the merge base stays empty and no compare is
        // sent.
        iterations.push_back({static_cast<int>(iterations.size()) + 1, head.Commit, target, mergeBase, head.At, head.Author,
                              head.Reason});
    }
    {
        // Taken only after the last co_await, since a coroutine may resume on another thread and a
        // std::mutex must be released by the thread that locked it. If a compare throws, this
        // point is not reached and the previously stored list remains.
        const std::lock_guard lock(m_iterationsLock);
        m_iterations.insert_or_assign(KeyOf(pullRequest), iterations);
    }
    co_return iterations;
}

// A stored list is returned without asking GitHub, so a push made since then shows up only once
// GetIterationsAsync has run again.
QCoro::Task<std::vector<ReviewIteration>> GitHubPullRequestProvider::IterationsAsync(PullRequestRef pullRequest,
                                                                                     SignInPrompts prompts, std::stop_token stop)
{
    {
        const std::lock_guard lock(m_iterationsLock);
        if (const auto cached = m_iterations.find(KeyOf(pullRequest)); cached != m_iterations.end()) {
            // Copied while the lock is held, as a concurrent GetIterationsAsync may replace the
            // stored vector.
            std::vector<ReviewIteration> iterations = cached->second;
            co_return iterations;
        }
    }
    std::vector<ReviewIteration> iterations = co_await GetIterationsAsync(std::move(pullRequest), prompts, stop);
    co_return iterations;
}

// Callers should pass commit ids, not branch names: the merge base of two fixed commits does not
// change, which is why entries need no expiry. With target T and heads A and B stored, a new head
// C costs one compare; if the target moves to U, all three pairs are new and are asked for again.
QCoro::Task<QString> GitHubPullRequestProvider::MergeBaseAsync(RepositoryRef repository, QString base, QString head,
                                                               SignInPrompts prompts, std::stop_token stop)
{
    const MergeBaseKey key{repository.WebUrl.toString(QUrl::FullyEncoded), base, head};
    {
        const std::lock_guard lock(m_mergeBasesLock);
        if (const auto cached = m_mergeBases.find(key); cached != m_mergeBases.end()) {
            QString mergeBase = cached->second;
            co_return mergeBase;
        }
    }
    GitHubClient client = Client(repository);
    const QString path = GitHubUrls::RepositoryPath(repository) + QStringLiteral("/compare/") + GitHubUrls::EscapeDataString(base)
                         + QStringLiteral("...") + GitHubUrls::EscapeDataString(head);
    const GhCompare compare = co_await client.GetAsync(path, &GitHubJsonContext::Read<GhCompare>, prompts, stop);
    // GitHub names no merge base when the base is an ancestor it did not report: the base
    // itself is then where the head branched off.
    QString mergeBase = compare.MergeBaseCommit && !compare.MergeBaseCommit->Sha.isEmpty() ? compare.MergeBaseCommit->Sha : base;
    {
        const std::lock_guard lock(m_mergeBasesLock);
        // The fallback to `base` is stored like a reported merge base. A failed request throws
        // before this, so nothing is stored and the next call asks again.
        m_mergeBases.insert_or_assign(key, mergeBase);
    }
    co_return mergeBase;
}

} // namespace velmor
