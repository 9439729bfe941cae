// Probe commands of the command catalog: the table of one window look and its hints.
#include "ProbeArgs.h"
#include "ProbeLooks.h"
#include "ProbeRegistry.h"

#include "App/Commands/CommandCatalog.h"
#include "Foundation/EnumNames.h"
#include "Foundation/VelmorException.h"

namespace velmor::probe {
namespace {

// Prints what the command catalog holds for one look: either its shortcuts as tab-separated rows
// or the hints of a chosen list. Each command parses the look first and passes it to the catalog,
// and gestures are formatted for that same look. A shortcut with several gestures shows them in
// one column, separated by bars.
QString Join(const std::vector<QKeyCombination>& gestures, PlatformStyle look)
{
    QStringList texts;
    for (const QKeyCombination gesture : gestures)
        texts.append(CommandCatalog::Format(gesture, look));
    return texts.join(QStringLiteral(" | "));
}

const ProbeRegistration commands("commands", "commands [--look windows|mac|kde]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const PlatformStyle look = ParseLook(args.Option(QStringLiteral("--look")).value_or(QStringLiteral("windows")));
    args.RejectRest();
    for (const AppShortcut& shortcut : CommandCatalog::For(look)) {
        // The columns are the number, name, label, gestures and plain gestures. An empty gesture
        // list still keeps its tab, so the columns stay in place.
        PrintLine(QStringList{QString::number(static_cast<int>(shortcut.Id)), EnumName(shortcut.Id), shortcut.Label,
                              Join(shortcut.Gestures, look), Join(shortcut.PlainGestures(), look)}
                      .join(QLatin1Char('\t')));
    }
    co_return 0;
});

const ProbeRegistration hints("hints", "hints --look windows|mac|kde Review|Local", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    // There is no default look here, unlike in commands, so leaving it out is an error.
    const std::optional<QString> lookText = args.Option(QStringLiteral("--look"));
    if (!lookText)
        throw VelmorException(QStringLiteral("The option --look is missing."));
    const PlatformStyle look = ParseLook(*lookText);
    const QString list = args.Required(QStringLiteral("Review|Local"));
    args.RejectRest();
    // The list name is matched exactly, so "review" is refused.
    std::span<const AppCommandId> ids;
    if (list == QLatin1String("Review"))
        ids = CommandCatalog::ReviewHints();
    else if (list == QLatin1String("Local"))
        ids = CommandCatalog::LocalHints();
    else
        throw VelmorException(QStringLiteral("The hint list \"%1\" is not known; use Review or Local.").arg(list));
    for (const QString& hint : CommandCatalog::Hints(look, ids))
        PrintLine(hint);
    co_return 0;
});

} // namespace
} // namespace velmor::probe
