#include "App/Reviews/IReviewStateStore.h"

#include "Foundation/ArgumentException.h"

#include <QDir>

namespace velmor {

namespace {

// The absolute, escaped form of an address: scheme and host in lower case, no default
// port, dot segments resolved, "/" for an empty path.
QString CanonicalAddress(const QUrl& address)
{
    // Resolving the address's own path against it removes dot segments as RFC 3986
    // does; QUrl::NormalizePathSegments leaves an empty segment behind for "b/..".
    QUrl ownPath;
    ownPath.setPath(address.path(QUrl::FullyEncoded), QUrl::StrictMode);
    QUrl canonical = ownPath.path().isEmpty() ? address : address.resolved(ownPath);
    canonical.setScheme(canonical.scheme().toLower());
    canonical.setHost(canonical.host().toLower());
    const int defaultPort = canonical.scheme() == QLatin1String("https") ? 443 : canonical.scheme() == QLatin1String("http") ? 80 : -1;
    if (canonical.port() == defaultPort)
        canonical.setPort(-1);
    if (canonical.path().isEmpty() && !canonical.host().isEmpty())
        canonical.setPath(QStringLiteral("/"));
    return canonical.toString(QUrl::FullyEncoded);
}

} // namespace

QString IReviewStateStore::Key(const PullRequestRef& pullRequest)
{
    return pullRequest.Repository.ProviderId + QLatin1Char('|') + CanonicalAddress(pullRequest.Repository.WebUrl)
           + QLatin1Char('|') + QString::number(pullRequest.Number);
}

QString IReviewStateStore::LocalKey(const QString& folder)
{
    if (folder.isEmpty())
        throw ArgumentException(QStringLiteral("The folder path is empty."), QStringLiteral("folder"));
    if (folder.contains(QChar(u'\0')))
        throw ArgumentException(QStringLiteral("The folder path holds a NUL character."), QStringLiteral("folder"));
    // cleanPath drops a trailing separator but keeps the root's.
    QString path = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // These file systems ignore case by default: folders that differ only in case are one.
    path = path.toUpper();
#endif
    return LocalKeyPrefix + path;
}

bool IReviewStateStore::IsLocalKey(const QString& key)
{
    return key.startsWith(LocalKeyPrefix);
}

std::vector<LocalSnapshot> IReviewStateStore::WithSnapshot(const std::vector<LocalSnapshot>& snapshots, const LocalSnapshot& snapshot)
{
    constexpr size_t kept = 4; // plus the new one: at most five
    std::vector<LocalSnapshot> others;
    for (const LocalSnapshot& existing : snapshots) {
        if (existing.Id != snapshot.Id)
            others.push_back(existing);
    }
    std::vector<LocalSnapshot> result(others.size() > kept ? others.end() - kept : others.begin(), others.end());
    result.push_back(snapshot);
    return result;
}

} // namespace velmor
