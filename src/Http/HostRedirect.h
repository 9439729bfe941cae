#pragma once

#include <QString>
#include <QUrl>

#include <map>
#include <optional>

namespace velmor {

// Sends requests for chosen origins (scheme, host, port) to a loopback server instead:
// "https://api.github.com/repos/x" goes to "http://127.0.0.1:PORT/repos/x". Only tests
// and the probe use it, and only by handing it to the factory's constructor: a setting
// or an environment variable could send tokens to another host in clear text.
//
// Everything above the transport keeps seeing the original address: the redirect rules,
// the Host header, the failures' messages.
class HostRedirect
{
public:
    // Sends the origin of `origin` (its scheme, host and port; default ports filled in)
    // to 127.0.0.1:`localPort`.
    void Add(const QUrl& origin, quint16 localPort);
    // Sends both "https://HOST" and "http://HOST" (default ports) to the loopback port.
    void AddHost(const QString& host, quint16 localPort);

    // The loopback address that replaces `url`, or none when its origin is not redirected.
    std::optional<QUrl> Map(const QUrl& url) const;
    // The loopback authority ("127.0.0.1:PORT") that stands for `url`'s origin, if any.
    std::optional<QString> LocalAuthority(const QUrl& url) const;

    bool IsEmpty() const { return m_ports.empty(); }

private:
    std::map<QString, quint16> m_ports;
};

} // namespace velmor
