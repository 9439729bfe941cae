#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace velmor {

// Which redirects the transport follows itself. Only GET and HEAD follow 301, 302, 303,
// 307 and 308, at most `MaxHops` times; never from https to http; to another origin
// (scheme, host, port) only when the request carries no Authorization header, so that a
// token never travels to a host it was not meant for. Any other 3xx is the answer.
struct RedirectRule
{
    static constexpr int MaxHops = 5;

    // The address to go to next, or none when the answer stands: `from` is the address
    // that was answered, `location` the Location header (absolute or relative), `hops`
    // the redirects already followed.
    static std::optional<QUrl> NextHop(const QString& method, const QUrl& from, int statusCode,
                                       const std::optional<QString>& location, bool hasAuthorization, int hops);

    static bool SameOrigin(const QUrl& a, const QUrl& b);
};

} // namespace velmor
