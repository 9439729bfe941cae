#pragma once

#include "Foundation/TimeProvider.h"
#include "Http/HttpClientFactory.h"

#include "fakehttp/FakeHttpServer.h"

#include <memory>

namespace velmor::test {

// The maker's configured https server, reached through the real client stack: the factory
// sends its origin to a loopback fake server.
class MakerServerBench
{
public:
    static constexpr const char* Host = "downloads.velmor.example";

    explicit MakerServerBench(TimeProvider& time);

    FakeHttpServer& Server() { return m_server; }
    // Registers the named client over `base` (the configured address) and makes one.
    HttpClient Client(const QString& name, const QString& base = QStringLiteral("https://downloads.velmor.example/"),
                      const QString& appVersion = QStringLiteral("1.2.3"));

private:
    FakeHttpServer m_server;
    std::unique_ptr<HttpClientFactory> m_factory;
};

} // namespace velmor::test
