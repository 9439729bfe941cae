// Probe commands of the application host: the command line's parse and checks, and the
// build identity.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "App/Launch/AppBuild.h"
#include "Desktop/CommandLine.h"

namespace velmor::probe {
namespace {

// Splits, parses and checks exactly as `velmor` does, then prints what would run (the
// launch options or the agent request) instead of running it.
const ProbeRegistration commandLine("command-line", "command-line [ARGS...]", [](QStringList arguments) -> QCoro::Task<int> {
    const int exitCode = CommandLine::Invoke(
        arguments,
        [](const LaunchOptions& options) {
            PrintLine(options.ToString());
            return 0;
        },
        [](const AgentRequest& request) {
            PrintLine(request.ToString());
            return 0;
        });
    co_return exitCode;
});

const ProbeRegistration appBuild("app-build", "app-build TEXT", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString text = args.Required(QStringLiteral("TEXT"));
    args.RejectRest();
    const AppBuild build = AppBuild::FromInformationalVersion(text);
    PrintLine(build.ToString());
    PrintLine(QStringLiteral("IsDevelopment ") + (build.IsDevelopment() ? QStringLiteral("True") : QStringLiteral("False")));
    PrintLine(QStringLiteral("DisplayVersion ") + build.DisplayVersion());
    PrintLine(QStringLiteral("Architecture ") + AppBuild::Architecture());
    co_return 0;
});

} // namespace
} // namespace velmor::probe
