#pragma once

#include "Review/ProviderAccount.h"
#include "Review/PullRequestRef.h"
#include "Review/RepositoryRef.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace velmor {

// What the Azure DevOps provider knows of addresses: it recognises the remotes, the
// pull-request pages and the account pages of Azure DevOps Services (the cloud host, the
// legacy per-organisation hosts and both SSH hosts of `AzureDevOpsHosts`), and builds the
// repositories' web addresses, the organisation URL every request is resolved against and
// the repository's REST path. Pure functions: nothing here contacts a server, and
// malformed input gives nothing, never a failure. Hosts and fixed path words compare
// ignoring ASCII case.
class AzureDevOpsUrls
{
public:
    // The provider id every record made here carries.
    static const QString ProviderId;

    static std::optional<RepositoryRef> MatchRemote(const QString& remoteUrl);
    static std::optional<PullRequestRef> ParsePullRequestUrl(const QUrl& url);
    static std::optional<ProviderAccount> MatchAccount(const QUrl& url);

    // The repository's web address: https://ORG.visualstudio.com/PROJECT/_git/NAME in the
    // legacy form, else https://dev.azure.com/ORG/PROJECT/_git/NAME; project and name (and
    // the cloud form's organisation) escaped as URI data.
    static RepositoryRef Repository(const QString& organization, const QString& project, const QString& name, bool legacy);

    // The base address of every request about the organisation, ending in "/".
    static QUrl OrganizationUrl(const RepositoryRef& repository);
    // https://HOST/ for a plain host name on the legacy suffix, else https://dev.azure.com/ORG/.
    static QUrl OrganizationUrl(const QString& host, const QString& organization);
    // "PROJECT/_apis/git/repositories/NAME" (the name stands for a missing project), both
    // escaped as URI data, relative to the organisation URL.
    static QString RepositoryApiPath(const RepositoryRef& repository);

    // Escaped as URI data: every character but ASCII letters, digits, "-", ".", "_" and "~"
    // as "%" and two upper-case hexadecimal digits per UTF-8 byte.
    static QString EscapeDataString(const QString& text);

private:
    struct ParsedAddress
    {
        RepositoryRef Repository;
        std::optional<int> Number;
    };

    static std::optional<ParsedAddress> ParseHttp(const QUrl& url);
    static QString Unescape(const QString& segment);
    static QStringList Segments(const QUrl& url);
};

} // namespace velmor
