/*
 * Builds the Authorization header value that carries a token, and a log text that leaves the token
 * out.
 */
#include "Auth/AccessToken.h"

#include "Foundation/EnumNames.h"

namespace velmor {

QString AccessToken::AuthorizationHeader() const
{
    if (Scheme == AccessTokenScheme::Bearer)
        return QStringLiteral("Bearer ") + Value;
    // For the token "abc" this encodes ":abc" and gives "Basic OmFiYw==".
    return QStringLiteral("Basic ") + QString::fromLatin1((QStringLiteral(":") + Value).toUtf8().toBase64());
}

QString AccessToken::ToString() const
{
    const QString expiry = ExpiresOn ? UniversalSortableText(*ExpiresOn) : QStringLiteral("unknown");
    // One call fills all three places together, so a "%3" inside Source stays as it is.
    return QStringLiteral("%1 token from %2 (expires %3)").arg(EnumName(Scheme), Source, expiry);
}

QString UniversalSortableText(const TimePoint& time)
{
    return time.ToUtc().ToDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('Z');
}

} // namespace velmor
