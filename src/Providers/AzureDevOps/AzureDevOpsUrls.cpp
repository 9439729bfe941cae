/*
 * Turns remote texts and page addresses into repository, pull request and account records, and
 * turns those records back into addresses for requests. SSH remotes are matched by a pattern; web
 * addresses go through one parser that takes the organisation from the path or the host and then
 * looks for "_git". Project and repository names are decoded on the way in and escaped again
 * whenever an address is built. No flag records the legacy form: it lives on in the host of the
 * repository's web address, from which the organisation URL is later chosen.
 */
#include "Providers/AzureDevOps/AzureDevOpsUrls.h"

#include "Foundation/AsciiNumber.h"
#include "Http/AbsoluteUrl.h"
#include "Http/PathSegment.h"
#include "Providers/AzureDevOps/AzureDevOpsHosts.h"

#include <QRegularExpression>


namespace velmor {

namespace {

// scp-like "user@HOST:v3/ORG/PROJECT/REPO" and "ssh://user@HOST/v3/ORG/PROJECT/REPO/", for
// the SSH host and the legacy one; no port and no ".git" handling. Anchored, and each
// group stops at the next "/", so matching is linear in the text.
const QRegularExpression& SshRemote()
{
    // Compiled once, on the first call, and shared afterwards. The host names are escaped so that
    // their dots match only dots. "git@HOST:v3/org/Web/Api" gives the groups "org", "Web" and
    // "Api".
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:ssh://)?[^@/\s]+@(?<host>%1|%2)[:/]v3/(?<org>[^/]+)/(?<project>[^/]+)/(?<repo>[^/]+?)/?$)")
            .arg(QRegularExpression::escape(AzureDevOpsHosts::Ssh), QRegularExpression::escape(AzureDevOpsHosts::LegacySsh)),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool IsWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme();
    return scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        || scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

bool IsCloudHost(const QString& host)
{
    return host.compare(AzureDevOpsHosts::Cloud, Qt::CaseInsensitive) == 0;
}

bool HasLegacySuffix(const QString& host)
{
    return host.endsWith(AzureDevOpsHosts::LegacySuffix, Qt::CaseInsensitive);
}

// ASCII letters, digits, "-" and ".": a host name that cannot smuggle a path or a user
// part into an address built from it.
bool IsPlainHostName(const QString& host)
{
    // The empty test is needed because all_of is true for an empty range.
    return !host.isEmpty() && std::all_of(host.begin(), host.end(), [](QChar c) {
               const char16_t u = c.unicode();
               return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'.';
           });
}

} // namespace

const QString AzureDevOpsUrls::ProviderId = QStringLiteral("azure-devops");

QString AzureDevOpsUrls::EscapeDataString(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString AzureDevOpsUrls::Unescape(const QString& segment)
{
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

QStringList AzureDevOpsUrls::Segments(const QUrl& url)
{
    QStringList segments;
    // The path is split while still encoded and decoded piece by piece, so an escaped slash stays
    // inside its name: "a%2Fb/c" gives "a/b" and "c", not three segments. Empty pieces from
    // leading, doubled or trailing slashes are dropped.
    for (const QString& piece : url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments.append(Unescape(piece));
    return segments;
}

RepositoryRef AzureDevOpsUrls::Repository(const QString& organization, const QString& project, const QString& name, bool legacy)
{
    const QString tail = EscapeDataString(project) + QStringLiteral("/_git/") + EscapeDataString(name);
    // In the legacy form the organisation is part of the host name, so it is not percent-encoded
    // there; in the cloud form it is a path segment and is.
    const QString web = legacy ? QStringLiteral("https://") + organization + AzureDevOpsHosts::LegacySuffix + QLatin1Char('/') + tail
                               : QStringLiteral("https://") + AzureDevOpsHosts::Cloud + QLatin1Char('/')
                                     + EscapeDataString(organization) + QLatin1Char('/') + tail;
    return {ProviderId, QUrl(web, QUrl::StrictMode), organization, project, name};
}

std::optional<RepositoryRef> AzureDevOpsUrls::MatchRemote(const QString& remoteUrl)
{
    const QString text = remoteUrl.trimmed();
    if (const QRegularExpressionMatch ssh = SshRemote().match(text); ssh.hasMatch()) {
        const bool legacy = ssh.captured(u"host").compare(AzureDevOpsHosts::LegacySsh, Qt::CaseInsensitive) == 0;
        const QString project = Unescape(ssh.captured(u"project"));
        const QString name = Unescape(ssh.captured(u"repo"));
        // Tested after decoding, so "%2E%2E" is seen as "..". Escaping leaves dots alone, and such
        // a name would later act as a step up in the request path.
        if (IsDotSegment(project) || IsDotSegment(name))
            return std::nullopt;
        return Repository(ssh.captured(u"org"), project, name, legacy);
    }
    const std::optional<QUrl> url = AbsoluteUrl(text);
    if (!url)
        return std::nullopt;
    std::optional<ParsedAddress> parsed = ParseHttp(*url);
    if (!parsed)
        return std::nullopt;
    // A pull request's page address also matches here; its number is simply dropped.
    return std::move(parsed->Repository);
}

std::optional<PullRequestRef> AzureDevOpsUrls::ParsePullRequestUrl(const QUrl& url)
{
    std::optional<ParsedAddress> parsed = ParseHttp(url);
    if (!parsed || !parsed->Number)
        return std::nullopt;
    return PullRequestRef{std::move(parsed->Repository), *parsed->Number};
}

std::optional<AzureDevOpsUrls::ParsedAddress> AzureDevOpsUrls::ParseHttp(const QUrl& url)
{
    if (!IsWebScheme(url))
        return std::nullopt;
    QStringList segments = Segments(url);
    const QString host = url.host();
    QString organization;
    bool legacy = false;
    // A cloud address without a path falls to the other branch and is refused there, since its
    // host lacks the legacy suffix.
    if (IsCloudHost(host) && !segments.isEmpty()) {
        organization = segments.takeFirst();
    } else {
        if (!HasLegacySuffix(host))
            return std::nullopt;
        organization = host.left(host.size() - AzureDevOpsHosts::LegacySuffix.size());
        // Legacy addresses may carry this extra segment before the project; left in place, it
        // would shift "_git" by one and fail the position test below.
        if (!segments.isEmpty() && segments.front() == QLatin1String("DefaultCollection"))
            segments.removeFirst();
        legacy = true;
    }

    qsizetype git = -1;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (segments[i].compare(QLatin1String("_git"), Qt::CaseInsensitive) == 0) {
            git = i;
            break;
        }
    }
    // At most one segment, the project, may precede "_git", and a name must follow. "Web/_git/Api"
    // gives index 1, project "Web" and name "Api"; "_git/Api" gives index 0, and "Api" serves as
    // both.
    if (git < 0 || git > 1 || git + 1 >= segments.size())
        return std::nullopt;
    const QString name = segments[git + 1];
    const QString project = git == 1 ? segments[0] : name;
    if (IsDotSegment(project) || IsDotSegment(name))
        return std::nullopt;

    std::optional<int> number;
    const QStringList rest = segments.mid(git + 2);
    // Exactly two segments must follow the name: "pullrequest/42" is read as a number, while
    // "pullrequest/42/files" leaves it empty and still yields the repository. The query is not
    // part of the path, so it has no effect.
    if (rest.size() == 2 && rest[0].compare(QLatin1String("pullrequest"), Qt::CaseInsensitive) == 0)
        number = ParseAsciiInt32(rest[1]);
    return ParsedAddress{Repository(organization, project, name, legacy), number};
}

std::optional<ProviderAccount> AzureDevOpsUrls::MatchAccount(const QUrl& url)
{
    if (!IsWebScheme(url))
        return std::nullopt;
    QStringList segments = Segments(url);
    const QString host = url.host();
    QString organization;
    if (IsCloudHost(host) && !segments.isEmpty()) {
        organization = segments.takeFirst();
    } else {
        // A host that is nothing but the suffix is refused, as it would leave an empty
        // organisation.
        if (!HasLegacySuffix(host) || host.size() <= AzureDevOpsHosts::LegacySuffix.size())
            return std::nullopt;
        organization = host.left(host.size() - AzureDevOpsHosts::LegacySuffix.size());
        if (!segments.isEmpty() && segments.front() == QLatin1String("DefaultCollection"))
            segments.removeFirst();
    }
    QStringList projects;
    // A first segment starting with "_" is a page and not a project: "/org/Web/_git/Api" gives
    // "Web", "/org/_git/Api" gives no project. An empty list stands for the whole organisation.
    if (!segments.isEmpty() && !segments.front().startsWith(QLatin1Char('_')) && !IsDotSegment(segments.front()))
        projects.append(segments.front());
    return ProviderAccount{ProviderId, host.toLower(), organization, projects};
}

QUrl AzureDevOpsUrls::OrganizationUrl(const RepositoryRef& repository)
{
    return OrganizationUrl(repository.WebUrl.host(), repository.Organization);
}

QUrl AzureDevOpsUrls::OrganizationUrl(const QString& host, const QString& organization)
{
    // Only a plain host name takes the legacy form: a sign-in provider issues a Microsoft
    // token for any address, so "evil.test/.visualstudio.com" must not become a base.
    if (IsPlainHostName(host) && HasLegacySuffix(host))
        return QUrl(QStringLiteral("https://") + host + QLatin1Char('/'), QUrl::StrictMode);
    // The closing "/" matters: resolving "Web/_apis" against an address ending in "/org" would
    // replace "org" instead of going below it.
    return QUrl(QStringLiteral("https://") + AzureDevOpsHosts::Cloud + QLatin1Char('/') + EscapeDataString(organization)
                    + QLatin1Char('/'),
                QUrl::StrictMode);
}

QString AzureDevOpsUrls::RepositoryApiPath(const RepositoryRef& repository)
{
    // There is no leading "/", which would resolve from the host's root and lose the cloud form's
    // organisation.
    return EscapeDataString(repository.Project.value_or(repository.Name)) + QStringLiteral("/_apis/git/repositories/")
           + EscapeDataString(repository.Name);
}

} // namespace velmor
