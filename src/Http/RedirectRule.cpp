/*
 * Decides whether an answer leads to another request, and to which address. NextHop goes through
 * its refusals in turn; each returns none, which leaves the redirect itself as the answer.
 */
#include "Http/RedirectRule.h"

#include "Http/HttpOrigin.h"

namespace velmor {

namespace {

bool IsHttpScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

bool RedirectRule::SameOrigin(const QUrl& a, const QUrl& b)
{
    return OriginOf(a) == OriginOf(b);
}

std::optional<QUrl> RedirectRule::NextHop(const QString& method, const QUrl& from, int statusCode,
                                          const std::optional<QString>& location, bool hasAuthorization, int hops)
{
    if (method != QLatin1String("GET") && method != QLatin1String("HEAD"))
        return std::nullopt;
    if (statusCode != 301 && statusCode != 302 && statusCode != 303 && statusCode != 307 && statusCode != 308)
        return std::nullopt;
    if (!location || location->isEmpty() || hops >= MaxHops)
        return std::nullopt;
    const QUrl reference(*location, QUrl::StrictMode);
    if (!reference.isValid())
        return std::nullopt;
    // A relative Location is resolved against the address that answered: "b" from the path /a/x
    // leads to /a/b. Scheme and host are checked only afterwards, since a relative reference has
    // neither.
    QUrl target = from.resolved(reference);
    if (!target.isValid() || !IsHttpScheme(target) || target.host().isEmpty())
        return std::nullopt;
    // Fragments are never sent.
    target.setFragment(QString());
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && target.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    // Compared with the previous hop. A move from http to https changes the origin as well, so it
    // is refused when the header is present.
    if (hasAuthorization && !SameOrigin(from, target))
        return std::nullopt;
    return target;
}

} // namespace velmor
