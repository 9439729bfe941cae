#pragma once

#include "Foundation/ServiceCollection.h"
#include "Http/HttpClientOptions.h"

namespace velmor {

class HttpClientFactory;

using HttpClientFactoryMaker = std::function<std::shared_ptr<HttpClientFactory>(ServiceProvider&)>;

// Try-adds the one HttpClientFactory: made by `make` when the container first needs it,
// then given every client registered with AddHttpClient. Tests and the probe call it
// before anything else, with a factory that redirects to loopback servers.
ServiceCollection& AddHttpClientFactory(ServiceCollection& services, HttpClientFactoryMaker make);

// Registers the named client `name` with its options on the one factory (try-added here
// on the container's TimeProvider when nothing registered one before).
ServiceCollection& AddHttpClient(ServiceCollection& services, const QString& name, HttpClientOptions options);

} // namespace velmor
