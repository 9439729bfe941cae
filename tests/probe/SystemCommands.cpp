// Probe commands of the system integration: the command on the PATH, git's merge tool and
// relative times.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "App/Services/System/CommandOnPath.h"
#include "App/Services/System/GitToolRegistration.h"
#include "App/Services/System/RelativeTime.h"
#include "Foundation/VelmorException.h"
#include "Git/GlobalGitConfig.h"

namespace velmor::probe {
namespace {

QString TrueOrFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Turns an unreadable time into an exception that quotes the text, so callers can use the result
// without checking it.
TimePoint ParseTime(const QString& text)
{
    const std::optional<TimePoint> time = TimePoint::TryParse(text);
    if (!time)
        throw VelmorException(QStringLiteral("The time %1 is not in ISO 8601 form.").arg(text));
    return *time;
}

// Prints four facts about the command on the PATH, and with --add performs the addition first.
const ProbeRegistration pathCommand("path-command", "path-command [--exe PATH] [--add]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const std::optional<QString> executable = args.Option(QStringLiteral("--exe"));
    const bool add = args.Flag(QStringLiteral("--add"));
    // Comes after the known options have been read and before anything acts, so leftover arguments
    // are dealt with before --add can change the system.
    args.RejectRest();
    const CommandOnPath command = CommandOnPath::ForThisComputer(executable);
    if (add) {
        // A default-made stop token has no stop source behind it, so the addition cannot be
        // cancelled from here.
        const std::stop_token token;
        co_await command.AddAsync(token);
    }
    // The state is asked for after the optional addition, so with --add these lines describe the
    // result and not the starting point.
    PrintLine(QStringLiteral("IsOnPath ") + TrueOrFalse(command.IsOnPath()));
    PrintLine(QStringLiteral("CanAdd ") + TrueOrFalse(command.CanAdd()));
    PrintLine(QStringLiteral("LinkDirectory ") + command.LinkDirectory());
    PrintLine(QStringLiteral("Description ") + command.Description());
    co_return 0;
});

const ProbeRegistration mergetool(
    "mergetool", "mergetool [--exe PATH] command|config|status|register", [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const std::optional<QString> executable = args.Option(QStringLiteral("--exe"));
        const QString action = args.Required(QStringLiteral("command|config|status|register"));
        args.RejectRest();
        // Every action works through this one object, so the executable from --exe applies to
        // reading and registering alike.
        const GitToolRegistration registration(std::make_shared<GlobalGitConfig>(), executable);
        const std::stop_token token;
        // Actions are compared exactly and with case, so "Status" ends in the exception below. The
        // command and config actions print "null" when there is no value, which keeps their output
        // from being empty.
        if (action == QLatin1String("command")) {
            PrintLine(registration.MergetoolCommand().value_or(QStringLiteral("null")));
        } else if (action == QLatin1String("config")) {
            PrintLine(registration.MergetoolConfig().value_or(QStringLiteral("null")));
        } else if (action == QLatin1String("status")) {
            // Gives two results: the sentence, then True or False for whether the tool is
            // registered.
            const MergetoolStatus status = co_await registration.ReadMergetoolAsync(token);
            PrintLine(status.Sentence);
            PrintLine(TrueOrFalse(status.Registered));
        } else if (action == QLatin1String("register")) {
            // Registering prints nothing itself; run the status action afterwards to see the
            // outcome.
            co_await registration.RegisterMergetoolAsync(token);
        } else {
            throw VelmorException(QStringLiteral("The action %1 is not one of command, config, status and register.").arg(action));
        }
        co_return 0;
    });

// The current time is an argument and not read from the clock, so the same two times can be
// compared again on any day. TIME is parsed before NOW, so if both are malformed the error names
// TIME.
const ProbeRegistration relativeTime("relative-time", "relative-time TIME NOW", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const TimePoint time = ParseTime(args.Required(QStringLiteral("TIME")));
    const TimePoint now = ParseTime(args.Required(QStringLiteral("NOW")));
    args.RejectRest();
    PrintLine(RelativeTime::Format(time, now));
    co_return 0;
});

} // namespace
} // namespace velmor::probe
