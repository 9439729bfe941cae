/*
 * Builds client factories that keep the hosting-service options but swap the resilience settings
 * and send chosen hosts to fake servers.
 */
#include "fakehttp/QuickPipeline.h"

#include "Foundation/TimeProvider.h"
#include "Http/HostRedirect.h"
#include "Http/HttpClientOptions.h"

#include "fakehttp/FakeHttpServer.h"

namespace velmor::test {

HttpResilienceOptions QuickHostingPipeline()
{
    HttpResilienceOptions options = HttpResilienceOptions::HostingService();
    // Jitter and base delay alone are changed, so whatever else the hosting-service pipeline sets
    // still applies.
    options.UseJitter = false;
    options.BaseDelay = std::chrono::milliseconds(1);
    return options;
}

std::unique_ptr<HttpClientFactory> LoopbackHostingFactory(const QString& client, const std::vector<const FakeHttpServer*>& servers,
                                                          std::optional<HttpResilienceOptions> pipeline)
{
    HostRedirect redirect;
    for (const FakeHttpServer* server : servers)
        redirect.AddHost(server->Name(), server->Port());
    auto factory = std::make_unique<HttpClientFactory>(TimeProvider::System(), redirect);
    HttpClientOptions options = HttpClientOptions::HostingService();
    options.Resilience = pipeline ? std::move(*pipeline) : QuickHostingPipeline();
    factory->AddClient(client, options);
    return factory;
}

} // namespace velmor::test
