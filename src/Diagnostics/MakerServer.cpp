/*
 * Supplies the server address and turns an address into client options. The https check sits in
 * ClientOptions, so RegisterClient refuses the same addresses, and does so before it touches the
 * factory.
 */
#include "Diagnostics/MakerServer.h"

#include "Foundation/ArgumentException.h"
#include "Http/HttpClientFactory.h"

namespace velmor {

QUrl MakerServer::DefaultUrl()
{
    // The macro must expand to a string literal, because QStringLiteral builds its data at compile
    // time.
    return QUrl(QStringLiteral(VELMOR_SERVER_URL));
}

HttpClientOptions MakerServer::ClientOptions(const QUrl& serverUrl, const QString& appVersion)
{
    if (!serverUrl.isValid() || serverUrl.isRelative() || serverUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || serverUrl.host().isEmpty())
        throw ArgumentException(QStringLiteral("The server address %1 is not an https address.").arg(serverUrl.toString()),
                                QStringLiteral("serverUrl"));
    return HttpClientOptions::MakerServer(serverUrl, appVersion);
}

void MakerServer::RegisterClient(HttpClientFactory& factory, const QString& name, const QUrl& serverUrl, const QString& appVersion)
{
    factory.AddClient(name, ClientOptions(serverUrl, appVersion));
}

} // namespace velmor
