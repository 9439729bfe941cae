/*
 * Finds the signed-in user and the organisations open to that user with two requests in sequence,
 * since the second needs the member id from the first. Both go through one client with the same
 * prompts and stop token, and an exception from either ends the discovery without a partial
 * result. The answers are then reduced to a display text and a sorted list of accounts.
 */
#include "Providers/AzureDevOps/AzureDevOpsAccountDirectory.h"

#include "Http/HttpClientFactory.h"
#include "Providers/AzureDevOps/AzureDevOpsClient.h"
#include "Providers/AzureDevOps/AzureDevOpsHosts.h"
#include "Providers/AzureDevOps/AzureDevOpsPullRequestProvider.h"
#include "Providers/AzureDevOps/AzureDevOpsUrls.h"
#include "Providers/AzureDevOps/Dto/AzureDevOpsJsonContext.h"

#include <algorithm>

namespace velmor {

// The closing slash matters: the relative addresses below are resolved against this root.
const QUrl AzureDevOpsAccountDirectory::ProfileRoot(QStringLiteral("https://") + AzureDevOpsHosts::Profile + QLatin1Char('/'));

AzureDevOpsAccountDirectory::AzureDevOpsAccountDirectory(HttpClientFactory& httpClientFactory, CredentialChain& credentials)
    : m_httpClientFactory(httpClientFactory)
    , m_credentials(credentials)
{
}

QString AzureDevOpsAccountDirectory::ProviderId() const
{
    return AzureDevOpsUrls::ProviderId;
}

QCoro::Task<AccountDiscovery> AzureDevOpsAccountDirectory::DiscoverAsync(SignInPrompts prompts, std::stop_token stop)
{
    const AzureDevOpsClient client(m_httpClientFactory.CreateClient(AzureDevOpsPullRequestProvider::HttpClientName), m_credentials);
    const QUrl root = ProfileRoot;
    const QString profilePath = QStringLiteral("_apis/profile/profiles/me?api-version=") + AzureDevOpsPullRequestProvider::ApiVersion;
    const AdoProfile profile = co_await client.GetAsync(root, profilePath, &AzureDevOpsJsonContext::Read<AdoProfile>, prompts, stop);
    // Without an id there is no member to ask the accounts for, so a missing or empty one ends the
    // discovery here.
    if (profile.Id.isEmpty())
        throw PullRequestProviderException(PullRequestProviderErrorKind::Failed, QStringLiteral("Azure DevOps did not say who is signed in."));

    // The id is escaped because it becomes a query value: an "&" in it would otherwise start a new
    // parameter.
    const QString accountsPath = QStringLiteral("_apis/accounts?memberId=") + AzureDevOpsUrls::EscapeDataString(profile.Id)
                                 + QStringLiteral("&api-version=") + AzureDevOpsPullRequestProvider::ApiVersion;
    const AdoList<AdoAccount> accounts =
        co_await client.GetAsync(root, accountsPath, &AzureDevOpsJsonContext::Read<AdoList<AdoAccount>>, prompts, stop);

    // Only a missing text passes to the next choice; an empty e-mail address is kept.
    QString signedInAs = profile.Id;
    if (!profile.EmailAddress.isNull())
        signedInAs = profile.EmailAddress;
    else if (!profile.DisplayName.isNull())
        signedInAs = profile.DisplayName;

    QStringList names;
    for (const AdoAccount& account : accounts.Items()) {
        // An account without a name is left out, as the name is what identifies the organisation
        // in the result.
        if (!account.AccountName.isEmpty())
            names.append(account.AccountName);
    }
    // Stable, so names that differ only in case, such as "Contoso" and "contoso", keep the order
    // in which they were received.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    std::vector<ProviderAccount> found;
    found.reserve(names.size());
    for (const QString& name : names)
        found.push_back(ProviderAccount{AzureDevOpsUrls::ProviderId, AzureDevOpsHosts::Cloud, name, {}});
    co_return AccountDiscovery{signedInAs, std::move(found)};
}

} // namespace velmor
