#include "Http/HttpOrigin.h"

namespace velmor {

int EffectivePort(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

QString OriginOf(const QUrl& url)
{
    return url.scheme().toLower() + QStringLiteral("://") + url.host(QUrl::FullyEncoded).toLower() + QLatin1Char(':')
        + QString::number(EffectivePort(url));
}

} // namespace velmor
