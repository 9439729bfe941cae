/*
 * Reduces a remote to host, unusual port and first path segment, so that addresses differing only
 * in user information, an explicit default port or outer slashes give the same text.
 */
#include "Auth/RemoteAddress.h"

namespace velmor {

namespace {

int DefaultPort(const QString& scheme)
{
    if (scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return 443;
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return 80;
    return -1;
}

} // namespace

QString RemoteAddress::Authority(const QUrl& remote)
{
    QUrl address = remote;
    address.setUserInfo(QString());
    if (address.port() == DefaultPort(address.scheme()))
        address.setPort(-1);
    return address.authority(QUrl::FullyEncoded);
}

QString RemoteAddress::FirstSegment(const QUrl& remote)
{
    QString path = remote.path(QUrl::FullyEncoded);
    qsizetype start = 0;
    // For "//org/project/" the two loops leave "org/project", and the cut gives "org".
    while (start < path.size() && path[start] == QLatin1Char('/'))
        ++start;
    qsizetype end = path.size();
    while (end > start && path[end - 1] == QLatin1Char('/'))
        --end;
    const QString trimmed = path.mid(start, end - start);
    const qsizetype slash = trimmed.indexOf(QLatin1Char('/'));
    return slash < 0 ? trimmed : trimmed.left(slash);
}

} // namespace velmor
