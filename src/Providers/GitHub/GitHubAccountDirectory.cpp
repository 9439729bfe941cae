/*
 * Finds the signed-in user and their organisations on the public host and turns them into a list
 * of accounts to follow. The user is asked for first, since an answer without a login ends the
 * discovery before the organisations are fetched. The names are then sorted, the user's own is put
 * in front, and duplicates are dropped in a final pass that keeps this order.
 */
#include "Providers/GitHub/GitHubAccountDirectory.h"

#include "Auth/PublicGitHubHost.h"
#include "Http/HttpClientFactory.h"
#include "Providers/GitHub/Dto/GitHubJsonContext.h"
#include "Providers/GitHub/GitHubClient.h"
#include "Providers/GitHub/GitHubUrls.h"

#include <QSet>

#include <algorithm>

namespace velmor {

namespace {

// Tells whether the value was new. QSet::insert returns an iterator and not that answer, so the
// sizes before and after are compared.
bool Insert(QSet<QString>& set, const QString& value)
{
    const qsizetype before = set.size();
    set.insert(value);
    return set.size() != before;
}

} // namespace

GitHubAccountDirectory::GitHubAccountDirectory(HttpClientFactory& httpClientFactory, CredentialChain& credentials, TimeProvider& time)
    : m_httpClientFactory(httpClientFactory)
    , m_credentials(credentials)
    , m_time(time)
{
}

QString GitHubAccountDirectory::ProviderId() const
{
    return GitHubUrls::ProviderId;
}

QCoro::Task<AccountDiscovery> GitHubAccountDirectory::DiscoverAsync(SignInPrompts prompts, std::stop_token stop)
{
    const QString host = PublicGitHubHost;
    GitHubClient client(m_httpClientFactory.CreateClient(GitHubClient::HttpClientName), m_credentials, m_time, host);
    const QString userPath = QStringLiteral("user");
    const GhUser user = co_await client.GetAsync(userPath, &GitHubJsonContext::Read<GhUser>, prompts, stop);
    if (user.Login.isEmpty())
        throw PullRequestProviderException(PullRequestProviderErrorKind::Failed, QStringLiteral("GitHub did not say who is signed in."));
    // 100 is the largest page GitHub gives, which keeps the number of requests low.
    const QString organisationsPath = QStringLiteral("user/orgs?per_page=100");
    const std::vector<GhOrganization> organisations = co_await client.GetPagesAsync<GhOrganization>(
        organisationsPath, &GitHubJsonContext::Read<std::vector<GhOrganization>>, prompts, stop);

    QStringList names;
    for (const GhOrganization& organisation : organisations) {
        if (!organisation.Login.isEmpty())
            names.append(organisation.Login);
    }
    // Logins equal but for case keep the order GitHub sent, as the sort is stable.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Has to follow the sort, or the user's login would be sorted in among the organisations.
    names.prepend(user.Login);

    AccountDiscovery discovery{user.Login, {}};
    QSet<QString> listed; // case-folded
    for (const QString& name : names) {
        // The first spelling wins: "Ada", "ada", "Zed" gives "Ada", "Zed".
        if (!Insert(listed, name.toCaseFolded()))
            continue;
        discovery.Accounts.push_back(ProviderAccount{GitHubUrls::ProviderId, host, name, {}});
    }
    co_return discovery;
}

} // namespace velmor
