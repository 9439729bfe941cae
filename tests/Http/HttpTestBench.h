#pragma once

#include "Foundation/TimeProvider.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpResilienceOptions.h"

#include "common/Await.h"
#include "common/FailureOf.h"
#include "fakehttp/FakeHttpServer.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace velmor::test {

// Fake services reached through the real client stack: one loopback FakeHttpServer per
// host name, and a factory whose HostRedirect sends those hosts (https and http) there.
class HttpTestBench
{
public:
    explicit HttpTestBench(const QStringList& hosts = {QStringLiteral("api.example.test")},
                           TimeProvider& time = TimeProvider::System());

    FakeHttpServer& Server(int index = 0) { return *m_servers.at(static_cast<std::size_t>(index)); }
    HttpClientFactory& Factory() { return *m_factory; }

    // Registers the client under `name` and makes one.
    HttpClient Client(HttpClientOptions options, const QString& name = QStringLiteral("test"));

private:
    std::vector<std::unique_ptr<FakeHttpServer>> m_servers;
    std::unique_ptr<HttpClientFactory> m_factory;
};

// A pipeline fit for tests: no jitter, 1 ms back-off, generous time-outs, retries of
// unsafe methods off as for the hosting services.
HttpResilienceOptions QuickPipeline();
HttpClientOptions WithPipeline(const HttpResilienceOptions& pipeline);
// No pipeline, 30 s for a whole exchange.
HttpClientOptions PlainClient();

// An answer read whole.
struct Fetched
{
    int Status = 0;
    QString Reason;
    HttpHeaders Headers;
    QByteArray Body;
};

Fetched Fetch(const HttpClient& client, HttpRequest request, std::stop_token token = {});
HttpRequest Request(const QString& method, const QString& url, HttpHeaders headers = {});

FakeExchange Exchange(const QByteArray& method, const QByteArray& target, int status, const QByteArray& body = {});

} // namespace velmor::test
