/*
 * Translates between GitHub addresses and the program's records. Incoming text goes through
 * KnownHost or WebHost first, which settle the canonical host, and then through Segments, whose
 * pieces are checked before a record is built. Outgoing addresses are built from that canonical
 * host, with owner and name escaped again. The API functions do not check the host themselves, so
 * they rely on getting one that KnownHost has accepted.
 */
#include "Providers/GitHub/GitHubUrls.h"

#include "Auth/PublicGitHubHost.h"
#include "Foundation/AsciiNumber.h"
#include "Http/AbsoluteUrl.h"
#include "Http/PathSegment.h"
#include "Review/EnterpriseHosts.h"

#include <QRegularExpression>

namespace velmor {

namespace {

// The public GitHub service's API host: its REST root, and with "graphql" its GraphQL
// endpoint.
const QString PublicApiRoot = QStringLiteral("https://api.github.com/");

// First path segments that name a page of the service rather than an owner.
const QStringList ReservedSegments = {
    QStringLiteral("settings"), QStringLiteral("notifications"), QStringLiteral("pulls"),   QStringLiteral("issues"),
    QStringLiteral("marketplace"), QStringLiteral("explore"),    QStringLiteral("login"),   QStringLiteral("logout"),
    QStringLiteral("new"),      QStringLiteral("search"),        QStringLiteral("topics"),  QStringLiteral("sponsors"),
    QStringLiteral("features"), QStringLiteral("about"),
};

// scp-like "user@host:owner/repo.git" and "ssh://user@host[:port]/owner/repo.git". The
// repository group is lazy, so a final ".git" and "/" stay outside it. Anchored, and each
// group stops at the next delimiter, so matching is linear in the text.
const QRegularExpression SshRemote(
    QStringLiteral(R"(^(?:ssh://)?[^@/\s]+@(?<host>[^:/\s]+)(?::\d+)?[:/](?<owner>[^/\s]+)/(?<repo>[^/\s]+?)(?:\.git)?/?$)"),
    QRegularExpression::CaseInsensitiveOption);

// Compares the whole segment: "Settings" is reserved, "settings-ui" is not.
bool IsReserved(const QString& segment)
{
    return ReservedSegments.contains(segment, Qt::CaseInsensitive);
}

// Folds only A to Z, so a character that Unicode case rules equate with an ASCII letter, such as
// the Kelvin sign with "k", does not match. The length test also keeps b.at(i) in range.
bool EqualsAsciiIgnoringCase(const QString& a, QLatin1String b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t c = a.at(i).unicode();
        const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        if (lower != static_cast<char16_t>(b.at(i).toLatin1()))
            return false;
    }
    return true;
}

bool IsPublicHost(const QString& host)
{
    return host.compare(PublicGitHubHost, Qt::CaseInsensitive) == 0;
}

} // namespace

const QString GitHubUrls::ProviderId = QStringLiteral("github");

std::optional<QString> GitHubUrls::KnownHost(const QString& host, const EnterpriseHosts* enterpriseHosts)
{
    const QLatin1String publicHost = PublicGitHubHost;
    // The exact length plus 4 admits one prefix and nothing more. Other subdomains, such as
    // "api.", fall through to the Enterprise list.
    if (EqualsAsciiIgnoringCase(host, publicHost)
        || (host.size() == publicHost.size() + 4
            && (EqualsAsciiIgnoringCase(host.left(4), QLatin1String("www.")) || EqualsAsciiIgnoringCase(host.left(4), QLatin1String("ssh.")))
            && EqualsAsciiIgnoringCase(host.mid(4), publicHost)))
        return QString(publicHost);
    // Lower-casing gives differently typed spellings of one host the same records and addresses.
    if (enterpriseHosts && !host.isEmpty() && enterpriseHosts->Contains(host))
        return host.toLower();
    return std::nullopt;
}

std::optional<QString> GitHubUrls::WebHost(const QUrl& url, const EnterpriseHosts* enterpriseHosts)
{
    const QString scheme = url.scheme();
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0
        && scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return KnownHost(url.host(), enterpriseHosts);
}

QStringList GitHubUrls::Segments(const QUrl& url)
{
    QStringList segments;
    // Splits while the path is still escaped, so an escaped slash stays inside its segment:
    // "/a%2Fb/c" gives "a/b" and "c". Skipping empty parts makes doubled and trailing slashes
    // harmless.
    for (const QString& piece : url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments.append(QUrl::fromPercentEncoding(piece.toUtf8()));
    return segments;
}

// Removes one suffix only: "app.git.git" becomes "app.git".
QString GitHubUrls::WithoutGit(const QString& name)
{
    if (name.size() >= 4 && name.endsWith(QLatin1String(".git"), Qt::CaseInsensitive))
        return name.left(name.size() - 4);
    return name;
}

QString GitHubUrls::EscapeDataString(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The host is inserted as it stands, so it must be canonical already. Escaping turns a slash in a
// name into "%2F", which keeps the path at two segments and lets Segments read the same names
// back.
RepositoryRef GitHubUrls::Repository(const QString& host, const QString& owner, const QString& name)
{
    const QString web = QStringLiteral("https://") + host + QLatin1Char('/') + EscapeDataString(owner) + QLatin1Char('/')
                        + EscapeDataString(name);
    return {ProviderId, QUrl(web, QUrl::StrictMode), owner, std::nullopt, name};
}

QString GitHubUrls::RepositoryPath(const RepositoryRef& repository)
{
    return QStringLiteral("repos/") + EscapeDataString(repository.Organization) + QLatin1Char('/')
           + EscapeDataString(repository.Name);
}

std::optional<RepositoryRef> GitHubUrls::MatchRemote(const QString& remoteUrl, const EnterpriseHosts* enterpriseHosts)
{
    const QString text = remoteUrl.trimmed();
    // Tried first because "git@host:acme/app.git" is not a URL. An https address with a user name
    // cannot match here, since the part before "@" may hold no slash, and goes on to the URL
    // branch.
    if (const QRegularExpressionMatch ssh = SshRemote.match(text); ssh.hasMatch()) {
        const std::optional<QString> host = KnownHost(ssh.captured(u"host"), enterpriseHosts);
        const QString owner = QUrl::fromPercentEncoding(ssh.captured(u"owner").toUtf8());
        const QString name = QUrl::fromPercentEncoding(ssh.captured(u"repo").toUtf8());
        // The dot test follows the unescaping, because "%2e%2e" only then shows itself as "..".
        if (!host || IsDotSegment(owner) || IsDotSegment(name))
            return std::nullopt;
        return Repository(*host, owner, name);
    }
    const std::optional<QUrl> url = AbsoluteUrl(text);
    if (!url)
        return std::nullopt;
    const std::optional<QString> host = WebHost(*url, enterpriseHosts);
    const QStringList segments = Segments(*url);
    // Exactly two segments are a repository; a longer path is some page inside one. The size is
    // tested before segments[0] is read.
    if (!host || segments.size() != 2 || IsReserved(segments[0]))
        return std::nullopt;
    const QString name = WithoutGit(segments[1]);
    // Tested after the suffix is gone, since "...git" becomes "..".
    if (IsDotSegment(segments[0]) || IsDotSegment(name))
        return std::nullopt;
    return Repository(*host, segments[0], name);
}

std::optional<PullRequestRef> GitHubUrls::ParsePullRequestUrl(const QUrl& url, const EnterpriseHosts* enterpriseHosts)
{
    const std::optional<QString> host = WebHost(url, enterpriseHosts);
    const QStringList segments = Segments(url);
    // Further segments are allowed, so "/acme/app/pull/42/files" still gives pull request 42.
    if (!host || segments.size() < 4 || !EqualsAsciiIgnoringCase(segments[2], QLatin1String("pull")) || IsDotSegment(segments[0])
        || IsDotSegment(segments[1]))
        return std::nullopt;
    const std::optional<int> number = ParseAsciiInt32(segments[3]);
    if (!number)
        return std::nullopt;
    return PullRequestRef{Repository(*host, segments[0], segments[1]), *number};
}

std::optional<ProviderAccount> GitHubUrls::MatchAccount(const QUrl& url, const EnterpriseHosts* enterpriseHosts)
{
    const std::optional<QString> host = WebHost(url, enterpriseHosts);
    const QStringList segments = Segments(url);
    if (!host || segments.isEmpty())
        return std::nullopt;
    // "/orgs/acme" names the account in its second segment and gives no project, whatever follows.
    if (segments.size() >= 2 && segments[0] == QLatin1String("orgs"))
        return IsDotSegment(segments[1]) ? std::nullopt : std::optional(ProviderAccount{ProviderId, *host, segments[1], {}});
    if (IsReserved(segments[0]) || IsDotSegment(segments[0]))
        return std::nullopt;
    QStringList projects;
    // A repository address also names its owner: "/acme/app.git" gives account "acme" with project
    // "app". An unusable second segment only leaves the projects empty; the account is still
    // returned.
    if (segments.size() >= 2 && !IsDotSegment(WithoutGit(segments[1])))
        projects.append(WithoutGit(segments[1]));
    return ProviderAccount{ProviderId, *host, segments[0], projects};
}

QUrl GitHubUrls::ApiRootOf(const QString& host)
{
    if (IsPublicHost(host))
        return QUrl(PublicApiRoot);
    // The final slash matters when a relative path is resolved: "repos/acme/app" lands under
    // "/api/v3/", whereas without it "v3" would be replaced.
    return QUrl(QStringLiteral("https://") + host + QStringLiteral("/api/v3/"));
}

QUrl GitHubUrls::GraphQlOf(const QString& host)
{
    if (IsPublicHost(host))
        return QUrl(PublicApiRoot).resolved(QUrl(QStringLiteral("graphql")));
    // On an Enterprise host GraphQL sits beside "v3", not below it, so it cannot be resolved from
    // ApiRootOf.
    return QUrl(QStringLiteral("https://") + host + QStringLiteral("/api/graphql"));
}

// Uses the web host, not the API host, even for the public service.
QUrl GitHubUrls::CredentialRemoteOf(const QString& host)
{
    return QUrl(QStringLiteral("https://") + host + QLatin1Char('/'));
}

} // namespace velmor
