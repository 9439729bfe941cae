// Probe commands of the diagnostics and the update check: write the log, crash on purpose,
// list, discard and send stored crash reports, parse and compare release versions, and
// ask an update server for the latest release.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "App/Settings/JsonSettingsStore.h"
#include "Diagnostics/CrashReporter.h"
#include "Diagnostics/DiagnosticLog.h"
#include "Diagnostics/MakerServer.h"
#include "Diagnostics/PlatformIdentity.h"
#include "Foundation/Detach.h"
#include "Foundation/EnumNames.h"
#include "Foundation/TimeProvider.h"
#include "Foundation/VelmorException.h"
#include "Http/HttpClientFactory.h"
#include "Updates/ReleaseVersion.h"
#include "Updates/UpdateServerClient.h"

#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <optional>
#include <stdexcept>

namespace velmor::probe {
namespace {

// Drives the diagnostic log, the crash reporter and the update client from command words, with the
// data folder taken from --dir or else the default settings folder. The crash commands build a
// ProbeReporter, which reads its own options from the arguments and makes the HTTP factory and the
// reporter over it. The update check shares that factory function but names its own client.
// Commands first take the arguments they know, directly or through these helpers, and then call
// RejectRest where they refuse leftovers, so that order must be kept.
QString DiagnosticsDataFolder(ProbeArgs& args)
{
    return args.Option(QStringLiteral("--dir")).value_or(JsonSettingsStore::DefaultDirectory());
}

// A factory with the one client of the maker's server. `--base` is the configured https
// address; `--server`, a loopback fake server, stands in for its origin.
std::unique_ptr<HttpClientFactory> MakerServerFactory(ProbeArgs& args, const QString& clientName, const QString& appVersion)
{
    // The base is settled first because both the redirect and the registered client refer to it:
    // the redirect only helps if it names the origin that the client calls.
    const QUrl base(args.Option(QStringLiteral("--base")).value_or(MakerServer::DefaultUrl().toString()));
    std::optional<HostRedirect> redirect;
    if (const std::optional<QString> server = args.Option(QStringLiteral("--server"))) {
        redirect.emplace();
        // Only the port of --server is read; its scheme and host play no part. Without the option
        // the redirect stays empty.
        redirect->Add(base, static_cast<quint16>(QUrl(*server).port()));
    }
    // The redirect is moved in here, so it must be complete before the factory is made.
    auto factory = std::make_unique<HttpClientFactory>(TimeProvider::System(), std::move(redirect));
    MakerServer::RegisterClient(*factory, clientName, base, appVersion);
    return factory;
}

// A crash reporter as the application makes it, over the data folder of `--dir`.
struct ProbeReporter
{
    // The order matters: the options come first because their version goes to the HTTP client as
    // well as to the reporter, and the factory must have the client registered before CreateClient
    // asks for it by the same name. This takes --dir, --version, --base and --server out of the
    // arguments.
    explicit ProbeReporter(ProbeArgs& args)
    {
        options.Directory = DiagnosticsDataFolder(args);
        // Without --version the default of DiagnosticsOptions stands.
        options.AppVersion = args.Option(QStringLiteral("--version")).value_or(options.AppVersion);
        factory = MakerServerFactory(args, QStringLiteral("crash-reports"), options.AppVersion);
        reporter = std::make_unique<CrashReporter>(factory->CreateClient(QStringLiteral("crash-reports")), options,
                                                   TimeProvider::System(), PlatformIdentity::RuntimeIdentifier());
    }

    DiagnosticsOptions options;
    // Declared before the reporter, so that it is destroyed after the reporter that got its client
    // from it.
    std::unique_ptr<HttpClientFactory> factory;
    std::unique_ptr<CrashReporter> reporter;
};

QCoro::Task<> FailAsync(QString message)
{
    throw std::runtime_error(message.toStdString());
    // Never reached, but its presence makes the function a coroutine. Without it the exception
    // would be thrown straight at the caller and not be kept in the returned task.
    co_return;
}

// Turns a failed parse into an exception, so the version commands can work with a plain value.
ReleaseVersion ParseVersion(const QString& text)
{
    const std::optional<ReleaseVersion> version = ReleaseVersion::TryParse(text);
    if (!version)
        throw VelmorException(QStringLiteral("'%1' is not a release version.").arg(text));
    return *version;
}

// `--repeat N` writes the entry N times, so that several processes overlap long enough to
// show whether their entries interleave.
const ProbeRegistration logWrite("log-write", "log-write [--dir DIR] [--repeat N] LEVEL MESSAGE", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    DiagnosticLog log(DiagnosticsDataFolder(args), TimeProvider::System());
    // A missing --repeat means one entry; with zero or a negative number the loop writes none.
    const int repeat = args.Option(QStringLiteral("--repeat")).value_or(QStringLiteral("1")).toInt();
    const QString level = args.Required(QStringLiteral("LEVEL"));
    const QString message = args.Required(QStringLiteral("MESSAGE"));
    args.RejectRest();
    for (int index = 0; index < repeat; ++index)
        log.Write(level, message);
    co_return 0;
});

const ProbeRegistration crashThrow("crash-throw", "crash-throw [--dir DIR] [--version V] MESSAGE", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    // Lives as long as the process, as the application's reporter does: Qt's event loop
    // rethrows the failure, which unwinds this command before it reaches the hook.
    static ProbeReporter probe(args);
    const QString message = args.Required(QStringLiteral("MESSAGE"));
    args.RejectRest();
    // Twice, as a careless host might: the failure must still be recorded once.
    probe.reporter->RecordUnhandledExceptions();
    probe.reporter->RecordUnhandledExceptions();
    // The throw has to come from the event loop. Thrown here directly, it would be caught by this
    // coroutine's task and would not be an unhandled exception.
    QTimer::singleShot(0, [message] { throw std::runtime_error(message.toStdString()); });
    QEventLoop loop;
    // The timer needs a running loop to fire, and nothing here quits that loop: the way out is the
    // exception.
    loop.exec();
    // Not reached when the failure is raised as intended. It also makes the lambda a coroutine,
    // and its code 1 would mark a run in which the loop ended quietly.
    co_return 1;
});

const ProbeRegistration crashUnobserved("crash-unobserved", "crash-unobserved [--dir DIR] MESSAGE", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    ProbeReporter probe(args);
    const QString message = args.Required(QStringLiteral("MESSAGE"));
    args.RejectRest();
    probe.reporter->RecordUnhandledExceptions();
    // Recording is switched on before this line because a QCoro task starts running at the call,
    // so FailAsync has already failed when Detach receives it. Nothing awaits the task, which is
    // the case under test.
    Detach(FailAsync(message));
    co_return 0;
});

const ProbeRegistration crashPending("crash-pending", "crash-pending [--dir DIR]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    ProbeReporter probe(args);
    args.RejectRest();
    // The newline is added here to end each report. With no stored reports the output is empty and
    // the command still succeeds.
    for (const CrashReport& report : probe.reporter->Pending())
        PrintBytes(report.ToJson() + '\n');
    co_return 0;
});

const ProbeRegistration crashDiscard("crash-discard", "crash-discard [--dir DIR]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    ProbeReporter probe(args);
    args.RejectRest();
    probe.reporter->DiscardPending();
    co_return 0;
});

const ProbeRegistration crashSend("crash-send", "crash-send [--dir DIR] [--version V] [--base URL] --server URL", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    ProbeReporter probe(args);
    args.RejectRest();
    // What is printed is the number that SendPendingAsync answers, so a test can check it without
    // looking at the folder.
    PrintLine(QString::number(co_await probe.reporter->SendPendingAsync({})));
    co_return 0;
});

const ProbeRegistration updateCheck(
    "update-check", "update-check [--channel Stable|Beta] [--runtime RID] [--version V] [--base URL] --server URL",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const QString channelName = args.Option(QStringLiteral("--channel")).value_or(QStringLiteral("Stable"));
        // Case is ignored, so "beta" and "Beta" choose the same channel. An unknown name is
        // refused before a client exists, so no request goes out for it.
        const std::optional<UpdateChannel> channel = TryParseEnumIgnoringCase<UpdateChannel>(channelName);
        if (!channel)
            throw VelmorException(QStringLiteral("'%1' is not an update channel.").arg(channelName));
        const QString runtime = args.Option(QStringLiteral("--runtime")).value_or(PlatformIdentity::RuntimeIdentifier());
        const QString version = args.Option(QStringLiteral("--version")).value_or(QStringLiteral("unknown"));
        // Held by a local of the coroutine, so the factory outlives the client and the awaited
        // request below. The version is used only for registering that client; the runtime goes to
        // UpdateServerClient.
        const std::unique_ptr<HttpClientFactory> factory = MakerServerFactory(args, QStringLiteral("downloads-server"), version);
        // Must follow MakerServerFactory, which takes --base and --server; before it, those two
        // would count as leftovers.
        args.RejectRest();
        UpdateServerClient client(factory->CreateClient(QStringLiteral("downloads-server")), runtime);
        const UpdateRelease release = co_await client.GetLatestAsync(*channel, {});
        PrintLine(release.ToString());
        co_return 0;
    });

const ProbeRegistration versionParse("version-parse", "version-parse TEXT", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString text = args.Required(QStringLiteral("TEXT"));
    args.RejectRest();
    const ReleaseVersion version = ParseVersion(text);
    PrintLine(version.ToString());
    // A version can parse and still belong to no channel, which is printed as "none" and is not an
    // error.
    const std::optional<UpdateChannel> channel = version.Channel();
    PrintLine(channel ? EnumName(*channel) : QStringLiteral("none"));
    co_return 0;
});

const ProbeRegistration versionCompare("version-compare", "version-compare A B", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const ReleaseVersion left = ParseVersion(args.Required(QStringLiteral("A")));
    const ReleaseVersion right = ParseVersion(args.Required(QStringLiteral("B")));
    args.RejectRest();
    // The sign describes A against B: negative when A orders before B.
    const int sign = left.CompareTo(right);
    // CompareTo promises no more than a sign here, so an answer of 7 is printed as 1. Equality is
    // asked for separately, so the output also shows whether the order and the == operator agree,
    // as in "0 equal".
    PrintLine(QString::number(sign < 0 ? -1 : (sign > 0 ? 1 : 0)) + QLatin1Char(' ')
              + (left == right ? QStringLiteral("equal") : QStringLiteral("unequal")));
    co_return 0;
});

} // namespace
} // namespace velmor::probe
