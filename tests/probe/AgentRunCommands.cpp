// The probe's `agent`: runs a `velmor` agent command line exactly as the executable does
// (parsing, checks, runner, output, sentences, exit code, data folder), with the fake
// hosting service registered ahead of the program's services.
#include "ProbeRegistry.h"

#include "App/AgentCommands.h"
#include "Desktop/CommandLine.h"
#include "Foundation/StreamTextWriter.h"
#include "Foundation/VelmorException.h"
#include "Review/IPullRequestProvider.h"

#include "fakes/FakePullRequestProvider.h"

#include <QFile>

namespace velmor::probe {
namespace {

// Records what `suggest --open` would start, one line per start: the arguments joined by
// single spaces.
AgentCommands::Launcher LaunchLog(const QString& file)
{
    return [file](const QString&, const QStringList& arguments) {
        QFile log(file);
        if (!log.open(QIODevice::Append))
            throw VelmorException(QStringLiteral("Could not write the launch log '%1'.").arg(file));
        log.write((arguments.join(QLatin1Char(' ')) + QLatin1Char('\n')).toUtf8());
    };
}

const ProbeRegistration agent(
    "agent", "agent [--fake-provider FILE] [--launch-log FILE] ARGS...", [](QStringList arguments) -> QCoro::Task<int> {
        std::shared_ptr<test::FakePullRequestProvider> provider;
        AgentCommands::Launcher launch;
        // Only the leading options are the probe's; everything after is velmor's.
        while (arguments.size() >= 2) {
            if (arguments.front() == QLatin1String("--fake-provider"))
                provider = test::FakePullRequestProvider::FromJsonFile(arguments.at(1));
            else if (arguments.front() == QLatin1String("--launch-log"))
                launch = LaunchLog(arguments.at(1));
            else
                break;
            arguments.remove(0, 2);
        }
        const ServiceRegistrations first = [provider](ServiceCollection& services) {
            if (provider)
                services.AddSingleton<IPullRequestProvider>(provider);
        };
        const int exitCode = CommandLine::Invoke(
            arguments,
            [](const LaunchOptions&) {
                StreamTextWriter::StandardError().WriteLine(QStringLiteral("The probe's agent runs only the agent commands."));
                return 1;
            },
            [&first, &launch](const AgentRequest& request) { return AgentCommands::Run(request, first, launch); });
        co_return exitCode;
    });

} // namespace
} // namespace velmor::probe
