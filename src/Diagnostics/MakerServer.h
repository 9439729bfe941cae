#pragma once

#include <QString>
#include <QUrl>

namespace velmor {

class HttpClientFactory;
struct HttpClientOptions;

// The maker's server, which announces releases and receives crash reports.
class MakerServer
{
public:
    // The build's configured address (the CMake setting VELMOR_SERVER_URL).
    static QUrl DefaultUrl();

    // The options of a client of the server: base address, 30 s time-out, User-Agent.
    // Fails with ArgumentException when the address is not https, since crash reports and
    // the answer that points at downloads must not travel in clear text.
    static HttpClientOptions ClientOptions(const QUrl& serverUrl, const QString& appVersion);

    // Registers the named client for the server with those options (and that refusal).
    static void RegisterClient(HttpClientFactory& factory, const QString& name, const QUrl& serverUrl, const QString& appVersion);
};

} // namespace velmor
