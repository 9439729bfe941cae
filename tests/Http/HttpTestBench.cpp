/*
 * Builds a client stack whose requests to invented host names end at loopback servers, and
 * supplies the options, requests and scripted answers the tests feed it. The constructor starts
 * the servers, maps each host to its server's port and hands the finished map to the factory. A
 * test then scripts answers on a server, gets a client and sends through Fetch, which waits for
 * the headers and then for the body.
 */
#include "HttpTestBench.h"

#include "Http/HostRedirect.h"

namespace velmor::test {

HttpTestBench::HttpTestBench(const QStringList& hosts, TimeProvider& time)
{
    HostRedirect redirect;
    for (const QString& host : hosts) {
        m_servers.push_back(std::make_unique<FakeHttpServer>(host));
        redirect.AddHost(host, m_servers.back()->Port());
    }
    // The factory member is declared after the servers, so it is destroyed first, while they still
    // exist.
    m_factory = std::make_unique<HttpClientFactory>(time, redirect);
}

HttpClient HttpTestBench::Client(HttpClientOptions options, const QString& name)
{
    m_factory->AddClient(name, std::move(options));
    return m_factory->CreateClient(name);
}

HttpResilienceOptions QuickPipeline()
{
    HttpResilienceOptions options = HttpResilienceOptions::HostingService();
    options.UseJitter = false;
    options.BaseDelay = std::chrono::milliseconds(1);
    options.AttemptTimeout = std::chrono::seconds(20);
    options.TotalTimeout = std::chrono::seconds(40);
    // Tests that shorten AttemptTimeout shorten this as well and keep it at twice that value.
    options.SamplingDuration = std::chrono::seconds(40);
    return options;
}

HttpClientOptions WithPipeline(const HttpResilienceOptions& pipeline)
{
    HttpClientOptions options = HttpClientOptions::HostingService();
    options.Resilience = pipeline;
    return options;
}

HttpClientOptions PlainClient()
{
    HttpClientOptions options;
    options.Timeout = std::chrono::seconds(30);
    return options;
}

Fetched Fetch(const HttpClient& client, HttpRequest request, std::stop_token token)
{
    HttpResponse response = Await(client.SendAsync(std::move(request), token));
    Fetched fetched;
    fetched.Status = response.StatusCode();
    fetched.Reason = response.ReasonPhrase();
    fetched.Headers = response.Headers();
    // A failure here comes after the headers arrived, and the caller then gets the exception, not
    // a partly filled Fetched.
    fetched.Body = Await(response.ReadBodyAsync(token));
    return fetched;
}

HttpRequest Request(const QString& method, const QString& url, HttpHeaders headers)
{
    HttpRequest request;
    request.Method = method;
    request.Url = url;
    request.Headers = std::move(headers);
    return request;
}

FakeExchange Exchange(const QByteArray& method, const QByteArray& target, int status, const QByteArray& body)
{
    FakeExchange exchange;
    exchange.Method = method;
    exchange.Target = target;
    exchange.Status = status;
    exchange.Body = body;
    return exchange;
}

} // namespace velmor::test
