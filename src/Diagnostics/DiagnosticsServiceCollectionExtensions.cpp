/*
 * Wires crash reporting into the service container. The address is checked while services are
 * being registered, whereas the reporter is built later by a factory that asks for its HTTP client
 * under the name registered here.
 */
#include "Diagnostics/DiagnosticsServiceCollectionExtensions.h"

#include "Diagnostics/CrashReporter.h"
#include "Diagnostics/MakerServer.h"
#include "Diagnostics/PlatformIdentity.h"
#include "Foundation/SystemTimeProvider.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpServiceCollectionExtensions.h"

namespace velmor {

ServiceCollection& AddVelmorDiagnostics(ServiceCollection& services, const DiagnosticsOptions& options)
{
    const QString clientName = QStringLiteral("crash-reports");
    // ClientOptions runs before AddHttpClient is entered, so a refused address throws before this
    // function has registered anything.
    AddHttpClient(services, clientName, MakerServer::ClientOptions(options.ServerUrl, options.AppVersion));
    services.TryAddSingleton<TimeProvider, SystemTimeProvider>();
    // The factory holds its own copies of the options and the name, since it can run after this
    // call has returned.
    return services.TryAddSingleton<ICrashReports>(
        [options, clientName](ServiceProvider& provider) {
            // The container releases the reporter before the time provider it was made after.
            return std::make_shared<CrashReporter>(provider.Get<HttpClientFactory>()->CreateClient(clientName), options,
                                                   *provider.Get<TimeProvider>(), PlatformIdentity::RuntimeIdentifier());
        },
        DependenciesOf<HttpClientFactory, TimeProvider>());
}

} // namespace velmor
