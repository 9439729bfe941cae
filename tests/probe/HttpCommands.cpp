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

QString Duration(std::optional<std::chrono::milliseconds> duration)
{
    return duration ? QString::number(duration->count()) + QStringLiteral("ms") : QStringLiteral("infinite");
}

QString Describe(const QString& name, const HttpClientOptions& options)
{
    QString line = name + QStringLiteral(" timeout=") + Duration(options.Timeout);
    if (!options.Resilience)
        return line + QStringLiteral(" resilience=none");
    const HttpResilienceOptions& r = *options.Resilience;
    return line + QStringLiteral(" attempt=%1 total=%2 retries=%3 baseDelay=%4 jitter=%5 unsafeRetries=%6 failureRatio=%7 "
                                 "minThroughput=%8 sampling=%9 break=%10 permits=%11 queue=0")
                      .arg(Duration(r.AttemptTimeout), Duration(r.TotalTimeout))
                      .arg(r.MaxRetryAttempts)
                      .arg(Duration(r.BaseDelay), r.UseJitter ? QStringLiteral("on") : QStringLiteral("off"),
                           r.RetryUnsafeMethods ? QStringLiteral("on") : QStringLiteral("off"))
                      .arg(r.FailureRatio)
                      .arg(r.MinimumThroughput)
                      .arg(Duration(r.SamplingDuration), Duration(r.BreakDuration))
                      .arg(r.PermitLimit);
}

const ProbeRegistration httpScript("http-script", "http-script FILE", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString file = args.Required(QStringLiteral("FILE"));
    HttpScript script;
    HttpScriptCredentials credentials(script);
    const HttpScriptEntra entra(script, credentials);
    co_return co_await script.RunFileAsync(file);
});

const ProbeRegistration httpClients("http-clients", "http-clients", [](QStringList) -> QCoro::Task<int> {
    HttpClientFactory factory(TimeProvider::System());
    HttpScript::AddStandardClients(factory, HttpResilienceOptions::HostingService(),
                                   QUrl(QStringLiteral("https://downloads.velmor.example/")), QStringLiteral("0.1.0"),
                                   std::chrono::seconds(30));
    for (const QString& name : factory.Names())
        PrintLine(Describe(name, factory.Options(name)));
    co_return 0;
});

} // namespace
} // namespace velmor::probe
