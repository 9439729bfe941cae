// The `vm` and `ui` scripts: drive a view model, or its view in an offscreen window, line
// by line from standard input.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"
#include "ProbeTheme.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"
#include "ScriptUi.h"

#include "Foundation/ManualTimeProvider.h"
#include "Foundation/VelmorException.h"

namespace velmor::probe {
namespace {

TimePoint ParseNow(ProbeArgs& args)
{
    const QString text = args.Option(QStringLiteral("--now")).value_or(QStringLiteral("2026-01-01T00:00:00Z"));
    const std::optional<TimePoint> now = TimePoint::TryParse(text);
    if (!now)
        throw VelmorException(QStringLiteral("'%1' is not an ISO 8601 time.").arg(text));
    return *now;
}

const ScriptRootMaker& ChooseRoot(ProbeArgs& args, const std::map<QString, ScriptRootMaker>& roots, const char* command)
{
    // A root written first is the root, whatever options of the same name follow (`ui
    // --diff … --card C` shows test cards in a diff, `ui --card FILE` one card alone).
    if (const std::optional<QString> first = args.First(); first && roots.contains(*first)) {
        args.Flag(*first);
        return roots.at(*first);
    }
    const ScriptRootMaker* chosen = nullptr;
    QStringList options;
    for (const auto& [option, make] : roots) {
        options.append(option);
        if (args.Flag(option)) {
            if (chosen)
                throw VelmorException(QStringLiteral("%1 takes one root.").arg(QString::fromLatin1(command)));
            chosen = &make;
        }
    }
    if (!chosen)
        throw VelmorException(QStringLiteral("%1 needs a root: %2.").arg(QString::fromLatin1(command), options.join(QStringLiteral(", "))));
    return *chosen;
}

void RefuseLeftovers(ProbeArgs& args)
{
    const QStringList rest = args.Rest();
    if (!rest.isEmpty())
        throw VelmorException(QStringLiteral("The argument %1 is not understood.").arg(rest.first()));
}

// The root the options name, its leftovers refused, as the session's root.
ScriptRoot StartRoot(ProbeArgs& args, const std::map<QString, ScriptRootMaker>& roots, const char* command, TimeProvider* time,
                     QObject* owner, ScriptSession& session)
{
    const ScriptRoot root = ChooseRoot(args, roots, command)(args, time, owner, session);
    RefuseLeftovers(args);
    session.SetRoot(root.PathRoot);
    return root;
}

// "ROOT1|ROOT2|…": every root registered for a kind of script.
QString RootsOf(const std::map<QString, ScriptRootMaker>& roots)
{
    QStringList options;
    for (const auto& [option, make] : roots)
        options.append(option);
    return options.join(QLatin1Char('|'));
}

const ProbeRegistration vm(
    "vm", [] { return QStringLiteral("vm (%1) [ROOT ARGS] [--now ISO] < SCRIPT").arg(RootsOf(ScriptRoots::ViewModels())); },
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        ManualTimeProvider time(ParseNow(args));
        QObject owner;
        ScriptSession session(nullptr, &time);
        std::optional<int> refused;
        try {
            StartRoot(args, ScriptRoots::ViewModels(), "vm", &time, &owner, session);
        } catch (const ScriptRootRefused& refusal) {
            refused = refusal.ExitCode;
        }
        co_return refused ? *refused : session.Run();
    });

const ProbeRegistration ui(
    "ui",
    [] {
        return QStringLiteral("ui (%1) [ROOT ARGS] [--now ISO] [--size WxH] [--look windows|mac|kde] [--theme light|dark|system] < SCRIPT")
            .arg(RootsOf(ScriptRoots::Views()));
    },
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        ManualTimeProvider time(ParseNow(args));
        const std::optional<QString> sizeText = args.Option(QStringLiteral("--size"));
        ScriptTheme theme(args);
        co_await theme.StartAsync();
        QObject owner;
        ScriptSession session(nullptr, &time);
        const ScriptRoot root = StartRoot(args, ScriptRoots::Views(), "ui", &time, &owner, session);
        // A root opens at its own default size, else a window root at the main window's and
        // another at 800 × 600.
        const QSize fallback = root.DefaultSize.isValid() ? root.DefaultSize : root.ViewIsWindow ? QSize(1400, 860) : QSize(800, 600);
        const QSize size = sizeText ? ParseScriptSize(*sizeText) : fallback;
        ScriptUi frame(root.View, size, root.ViewIsWindow, root.ExitCodeAfterClose);
        frame.AddWords(session);
        theme.AddWords(session);
        session.Settle();
        co_return session.Run();
    },
    ProbeApplication::Widgets);

} // namespace
} // namespace velmor::probe
