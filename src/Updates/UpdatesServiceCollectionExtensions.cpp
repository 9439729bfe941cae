/*
 * Registers a named HTTP client for the update server and, on top of it, the update service.
 */
#include "Updates/UpdatesServiceCollectionExtensions.h"

#include "Diagnostics/MakerServer.h"
#include "Diagnostics/PlatformIdentity.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpServiceCollectionExtensions.h"
#include "Updates/UpdateServerClient.h"

namespace velmor {

ServiceCollection& AddVelmorUpdates(ServiceCollection& services, const UpdatesOptions& options)
{
    // The same name must serve the registration and the lookup in the factory, which captures a
    // copy so that it does not depend on this function's locals.
    const QString clientName = QStringLiteral("downloads-server");
    AddHttpClient(services, clientName, MakerServer::ClientOptions(options.ServerUrl, options.AppVersion));
    return services.TryAddSingleton<IUpdateService>(
        [clientName](ServiceProvider& provider) {
            return std::make_shared<UpdateServerClient>(provider.Get<HttpClientFactory>()->CreateClient(clientName),
                                                        PlatformIdentity::RuntimeIdentifier());
        },
        DependenciesOf<HttpClientFactory>());
}

} // namespace velmor
