/*
 * Registers the HTTP client factory and its named clients in the container. Each client becomes a
 * HttpClientRegistration of its own, and the factory gathers them when it is made, so clients may
 * be registered before or after the factory.
 */
#include "Http/HttpServiceCollectionExtensions.h"

#include "Foundation/TimeProvider.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpClientRegistration.h"

namespace velmor {

ServiceCollection& AddHttpClientFactory(ServiceCollection& services, HttpClientFactoryMaker make)
{
    return services.TryAddSingleton<HttpClientFactory>(
        [make = std::move(make)](ServiceProvider& provider) {
            std::shared_ptr<HttpClientFactory> factory = make(provider);
            // Read when the factory is made, not when it is registered; otherwise clients added
            // after this call would be missed.
            for (const std::shared_ptr<HttpClientRegistration>& client : provider.GetAll<HttpClientRegistration>())
                factory->AddClient(client->Name, client->Options);
            return factory;
        },
        DependenciesOf<TimeProvider>());
}

ServiceCollection& AddHttpClient(ServiceCollection& services, const QString& name, HttpClientOptions options)
{
    services.AddSingleton<HttpClientRegistration>(
        std::make_shared<HttpClientRegistration>(HttpClientRegistration{name, std::move(options)}));
    // Asked for on every call, but only the first factory registration takes effect.
    return AddHttpClientFactory(services, [](ServiceProvider& provider) {
        return std::make_shared<HttpClientFactory>(*provider.Get<TimeProvider>());
    });
}

} // namespace velmor
