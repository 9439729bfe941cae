/*
 * Looks an address up by its origin text and, when found, swaps scheme, host and port for the
 * loopback server's; path and query stay.
 */
#include "Http/HostRedirect.h"

#include "Http/HttpOrigin.h"

namespace velmor {

void HostRedirect::Add(const QUrl& origin, quint16 localPort)
{
    m_ports[OriginOf(origin)] = localPort;
}

void HostRedirect::AddHost(const QString& host, quint16 localPort)
{
    // The scheme and its default port are part of the key, so one host needs two entries, ":443"
    // and ":80".
    Add(QUrl(QStringLiteral("https://") + host), localPort);
    Add(QUrl(QStringLiteral("http://") + host), localPort);
}

std::optional<QUrl> HostRedirect::Map(const QUrl& url) const
{
    const auto found = m_ports.find(OriginOf(url));
    if (found == m_ports.end())
        return std::nullopt;
    QUrl local = url;
    local.setScheme(QStringLiteral("http"));
    // Credentials written into the address are not carried over.
    local.setUserInfo({});
    local.setHost(QStringLiteral("127.0.0.1"));
    local.setPort(found->second);
    return local;
}

std::optional<QString> HostRedirect::LocalAuthority(const QUrl& url) const
{
    const auto found = m_ports.find(OriginOf(url));
    if (found == m_ports.end())
        return std::nullopt;
    return QStringLiteral("127.0.0.1:") + QString::number(found->second);
}

} // namespace velmor
