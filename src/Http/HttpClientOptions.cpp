#include "Http/HttpClientOptions.h"

namespace velmor {

HttpClientOptions HttpClientOptions::HostingService()
{
    HttpClientOptions options;
    options.Timeout = std::nullopt;
    options.Resilience = HttpResilienceOptions::HostingService();
    return options;
}

HttpClientOptions HttpClientOptions::MakerServer(const QUrl& serverUrl, const QString& appVersion)
{
    HttpClientOptions options;
    QString base = serverUrl.toString(QUrl::FullyEncoded);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    options.BaseAddress = QUrl(base, QUrl::StrictMode);
    options.Timeout = std::chrono::seconds(30);
    // A product version is one token; anything else would make the header unreadable,
    // so the client then sends no User-Agent of its own.
    if (HttpHeaders::IsToken(appVersion))
        options.DefaultHeaders.Add(QStringLiteral("User-Agent"), QStringLiteral("Velmor/") + appVersion);
    return options;
}

} // namespace velmor
