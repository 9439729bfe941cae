#pragma once

#include "Http/HttpHeaders.h"
#include "Http/HttpResilienceOptions.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace velmor {

// How the factory sets up one named client.
struct HttpClientOptions
{
    // Relative request addresses are resolved against it; none: every address must be
    // absolute.
    std::optional<QUrl> BaseAddress;
    // The client's own limit on a whole exchange, from sending to the last byte of the
    // body; none: infinite.
    std::optional<std::chrono::milliseconds> Timeout = std::chrono::seconds(100);
    // Sent with every request that does not set a header of the same name itself.
    HttpHeaders DefaultHeaders;
    // None: requests go straight to the transport.
    std::optional<HttpResilienceOptions> Resilience;

    // The hosting services' clients: no time-out of their own, only the pipeline's.
    static HttpClientOptions HostingService();

    // The clients of the maker's server (crash reports, the update check): the server's
    // address as the base, with "/" added when it lacks one, so that relative paths land
    // below it; 30 s for the whole exchange; User-Agent "Velmor/" and the version when
    // that makes a valid product token; no resilience stage.
    static HttpClientOptions MakerServer(const QUrl& serverUrl, const QString& appVersion);

    bool operator==(const HttpClientOptions&) const = default;
};

} // namespace velmor
