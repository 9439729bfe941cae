// Probe commands of the diagnostics and the update check: write the log, crash on purpose,
// list, discard and send stored crash reports, parse and compare release versions, and
// ask an update server for the latest release.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "App/Settings/JsonSettingsStore.h"
#include "Diagnostics/DiagnosticLog.h"
#include "Foundation/TimeProvider.h"
#include "Foundation/VelmorException.h"
#include "Updates/ReleaseVersion.h"

#include <optional>

namespace velmor::probe {
namespace {

QString DataFolder(ProbeArgs& args)
{
    return args.Option(QStringLiteral("--dir")).value_or(JsonSettingsStore::DefaultDirectory());
}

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
    DiagnosticLog log(DataFolder(args), TimeProvider::System());
    const int repeat = args.Option(QStringLiteral("--repeat")).value_or(QStringLiteral("1")).toInt();
    const QString level = args.Required(QStringLiteral("LEVEL"));
    const QString message = args.Required(QStringLiteral("MESSAGE"));
    args.RejectRest();
    for (int index = 0; index < repeat; ++index)
        log.Write(level, message);
    co_return 0;
});

const ProbeRegistration versionParse("version-parse", "version-parse TEXT", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString text = args.Required(QStringLiteral("TEXT"));
    args.RejectRest();
    const ReleaseVersion version = ParseVersion(text);
    PrintLine(version.ToString());
    const std::optional<UpdateChannel> channel = version.Channel();
    PrintLine(channel ? EnumName(*channel) : QStringLiteral("none"));
    co_return 0;
});

const ProbeRegistration versionCompare("version-compare", "version-compare A B", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const ReleaseVersion left = ParseVersion(args.Required(QStringLiteral("A")));
    const ReleaseVersion right = ParseVersion(args.Required(QStringLiteral("B")));
    args.RejectRest();
    const int sign = left.CompareTo(right);
    PrintLine(QString::number(sign < 0 ? -1 : (sign > 0 ? 1 : 0)) + QLatin1Char(' ')
              + (left == right ? QStringLiteral("equal") : QStringLiteral("unequal")));
    co_return 0;
});

} // namespace
} // namespace velmor::probe
