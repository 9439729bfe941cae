// Probe commands of the HTTP layer: scripted exchanges against loopback fakes, and the
// registered clients' settings.
#include "HttpScript.h"
#include "HttpScriptCredentials.h"
#include "HttpScriptEntra.h"
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "Http/HttpClientFactory.h"

namespace velmor::probe {
namespace {

// The script is declared before the helpers built over it, so it is destroyed after them. All
// three live in the coroutine's frame until RunFileAsync has finished.
const ProbeRegistration httpScript("http-script", "http-script FILE", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString file = args.Required(QStringLiteral("FILE"));
    HttpScript script;
    HttpScriptCredentials credentials(script);
    const HttpScriptEntra entra(script, credentials);
    co_return co_await script.RunFileAsync(file);
});

// Sends nothing: it registers the clients with the unchanged hosting defaults and prints one line
// for each. The address and version are the ones a script gets when it names none, and 30 seconds
// prints as "30000ms".
const ProbeRegistration httpClients("http-clients", "http-clients", [](QStringList) -> QCoro::Task<int> {
    HttpClientFactory factory(TimeProvider::System());
    HttpScript::AddStandardClients(factory, HttpResilienceOptions::HostingService(),
                                   QUrl(QStringLiteral("https://downloads.velmor.example/")), QStringLiteral("0.1.0"),
                                   std::chrono::seconds(30));
    for (const QString& name : factory.Names())
        PrintLine(HttpScript::DescribeClient(name, factory.Options(name)));
    co_return 0;
});

} // namespace
} // namespace velmor::probe
