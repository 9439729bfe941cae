#pragma once

#include "Review/ProviderAccount.h"
#include "Review/PullRequestRef.h"
#include "Review/RepositoryRef.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace velmor {

class EnterpriseHosts;

// What the GitHub provider knows of addresses: it recognises clone remotes, pull-request
// pages and account pages of the public service and of the GitHub Enterprise hosts of the
// settings, builds repository addresses and REST paths, and gives a host's API addresses.
// Pure functions: nothing here contacts a server, and malformed input gives nothing, never
// a failure. Where an `EnterpriseHosts` is taken, null means "only the public service".
class GitHubUrls
{
public:
    // The provider id every record made here carries.
    static const QString ProviderId;

    // The canonical (lower-case) name of a GitHub host: the public host with or without
    // "www." or "ssh.", or a listed Enterprise host.
    static std::optional<QString> KnownHost(const QString& host, const EnterpriseHosts* enterpriseHosts);
    // The canonical host of an http or https address on a known host.
    static std::optional<QString> WebHost(const QUrl& url, const EnterpriseHosts* enterpriseHosts);
    // The non-empty segments of the address's path, each unescaped.
    static QStringList Segments(const QUrl& url);
    // The name without a final ".git" (in any case).
    static QString WithoutGit(const QString& name);

    // https://HOST/OWNER/NAME, owner and name escaped as URI data.
    static RepositoryRef Repository(const QString& host, const QString& owner, const QString& name);
    // "repos/OWNER/NAME", both escaped as URI data: relative to a host's API root.
    static QString RepositoryPath(const RepositoryRef& repository);

    static std::optional<RepositoryRef> MatchRemote(const QString& remoteUrl, const EnterpriseHosts* enterpriseHosts);
    static std::optional<PullRequestRef> ParsePullRequestUrl(const QUrl& url, const EnterpriseHosts* enterpriseHosts);
    static std::optional<ProviderAccount> MatchAccount(const QUrl& url, const EnterpriseHosts* enterpriseHosts);

    // The REST API root (ending in "/"), the GraphQL endpoint, and the address under which
    // the credential chain is asked for the host's token.
    static QUrl ApiRootOf(const QString& host);
    static QUrl GraphQlOf(const QString& host);
    static QUrl CredentialRemoteOf(const QString& host);

    // Escaped as URI data: every character but ASCII letters, digits, "-", ".", "_" and "~"
    // as "%" and two upper-case hexadecimal digits per UTF-8 byte.
    static QString EscapeDataString(const QString& text);
};

} // namespace velmor
