// The inbox of GitHubPullRequestProvider: four searches for the open pull requests that
// concern the signed-in user, merged into one list, newest first.
#include "Providers/GitHub/GitHubPullRequestProvider.h"

#include "Providers/GitHub/Dto/GitHubGraphQlJsonContext.h"
#include "Providers/GitHub/GitHubMapper.h"
#include "Providers/GitHub/GitHubQueries.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>

namespace velmor {

namespace {

const QString ReviewRequested = QStringLiteral("review-requested:@me");
const QString ReviewedBy = QStringLiteral("reviewed-by:@me");
const QString Authored = QStringLiteral("author:@me");
const QString Mentions = QStringLiteral("mentions:@me");
// The searches, one after another in this order.
const std::array<QString, 4> Qualifiers = {ReviewRequested, ReviewedBy, Authored, Mentions};

// What the account's searches are narrowed to: its repositories, else its owner.
QString ScopeOf(const ProviderAccount& account)
{
    if (account.Projects.isEmpty())
        return QStringLiteral("user:") + account.Organization;
    QStringList repositories;
    for (const QString& project : account.Projects)
        repositories.append(QStringLiteral("repo:") + account.Organization + QLatin1Char('/') + project);
    return repositories.join(QLatin1Char(' '));
}

// The pull requests the searches found, each once: owner and repository compared ignoring
// case, kept in the order first found, with the node of the first finding and the
// qualifiers of every search that returned it.
class InboxMerge
{
public:
    void Add(const GqlSearchPullRequest& node, const QString& qualifier)
    {
        const Key key{node.Repository->Owner->Login.toUpper(), node.Repository->Name.toUpper(), node.Number};
        auto [found, isNew] = m_index.try_emplace(key, m_entries.size());
        if (isNew)
            m_entries.push_back({node, {}});
        m_entries[found->second].Qualifiers.insert(qualifier);
    }

    struct Entry
    {
        GqlSearchPullRequest Node;
        std::set<QString> Qualifiers;
    };
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    using Key = std::tuple<QString, QString, int>;
    std::map<Key, std::size_t> m_index;
    std::vector<Entry> m_entries;
};

bool CanMerge(const GqlSearchPullRequest& node)
{
    return node.Number > 0 && node.Repository && !node.Repository->Name.isNull() && node.Repository->Owner
           && !node.Repository->Owner->Login.isNull();
}

} // namespace

QCoro::Task<std::vector<PullRequestSummary>> GitHubPullRequestProvider::ListMineAsync(ProviderAccount account, SignInPrompts prompts,
                                                                                      std::stop_token stop)
{
    const QString scope = ScopeOf(account);
    GitHubClient client = Client(account.Host);
    const QString document = GitHubQueries::InboxSearch;
    const JsonBinding<GqlResponse<GqlSearchData>> binding = &GitHubGraphQlJsonContext::Read<GqlResponse<GqlSearchData>>;

    QString viewer;
    InboxMerge merge;
    for (const QString& qualifier : Qualifiers) {
        GraphQlVariables variables;
        variables.Set(QStringLiteral("query"), QStringLiteral("is:pr is:open archived:false ") + qualifier + QLatin1Char(' ') + scope);
        const GqlSearchData data = co_await client.GraphQlAsync<GqlSearchData>(document, variables, binding, prompts, stop);
        if (viewer.isEmpty() && data.Viewer)
            viewer = data.Viewer->Login;
        if (!data.Search)
            continue;
        for (const GqlSearchPullRequest& node : data.Search->Nodes) {
            if (CanMerge(node))
                merge.Add(node, qualifier);
        }
    }
    if (viewer.isEmpty())
        co_return std::vector<PullRequestSummary>();

    std::vector<PullRequestSummary> summaries;
    for (const InboxMerge::Entry& entry : merge.Entries()) {
        std::optional<PullRequestSummary> summary =
            GitHubMapper::ToSummary(entry.Node, account.Host, viewer, entry.Qualifiers.contains(ReviewRequested),
                                    entry.Qualifiers.contains(ReviewedBy), entry.Qualifiers.contains(Mentions));
        if (summary)
            summaries.push_back(std::move(*summary));
    }
    std::stable_sort(summaries.begin(), summaries.end(), [](const PullRequestSummary& a, const PullRequestSummary& b) {
        return a.PullRequest.CreatedAt > b.PullRequest.CreatedAt;
    });
    co_return summaries;
}

} // namespace velmor
