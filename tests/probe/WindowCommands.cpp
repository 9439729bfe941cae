// Probe commands of the window's pure rules: what a saved placement restores on a set of
// screens, and the restart line of a command line.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "App/Platform/WindowsRestart.h"
#include "Foundation/Json.h"
#include "Foundation/VelmorException.h"
#include "Views/PlacementRestore.h"
#include "Views/MainWindow.h"

#include <QDir>

namespace velmor::probe {
namespace {

// Empty parts are skipped, so an empty text gives no screens and a trailing ";" adds none.
// "0,0,1920,1040;1920,0,1280,1024" gives two rectangles side by side.
std::vector<QRect> ParseScreens(const QString& text)
{
    std::vector<QRect> screens;
    for (const QString& screen : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = screen.split(QLatin1Char(','));
        // The count is tested first, because the loop indexes four parts without a further check.
        // A failed toInt clears ok and so ends the loop, and one test below covers both mistakes.
        // Negative numbers pass, as for a screen to the left of the origin.
        bool ok = parts.size() == 4;
        std::array<int, 4> numbers{};
        for (qsizetype index = 0; ok && index < 4; ++index)
            numbers[static_cast<size_t>(index)] = parts[index].trimmed().toInt(&ok);
        if (!ok)
            throw VelmorException(QStringLiteral("'%1' is not a screen such as 0,0,1920,1040.").arg(screen));
        screens.emplace_back(numbers[0], numbers[1], numbers[2], numbers[3]);
    }
    return screens;
}

// The settings' form: {"x": 10, "y": 20, "width": 1200.5, "height": 800, "maximized": false}.
WindowPlacement ParsePlacement(const QString& text)
{
    // With exceptions off, malformed text gives a discarded value, which is no object. Broken JSON
    // and JSON of another kind therefore end in the same message.
    const Json json = Json::parse(text.toStdString(), nullptr, false);
    if (!json.is_object())
        throw VelmorException(QStringLiteral("--saved takes a JSON object."));
    // A missing member and one that is not a number both count as 0, so a partial placement is
    // still accepted.
    const auto number = [&](const char* key) {
        const auto found = json.find(key);
        return found != json.end() && found->is_number() ? found->get<double>() : 0.0;
    };
    const auto flag = json.find("maximized");
    // The position is cut towards zero to whole pixels (10.7 becomes 10), while the size keeps its
    // fraction. Only a real JSON true means maximized; a number or a string does not.
    return WindowPlacement{.X = static_cast<int>(number("x")), .Y = static_cast<int>(number("y")), .Width = number("width"),
                           .Height = number("height"), .Maximized = flag != json.end() && flag->is_boolean() && flag->get<bool>()};
}

const ProbeRegistration placement(
    "placement", "placement --screens X,Y,W,H[;...] [--saved JSON]", [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const std::vector<QRect> screens = ParseScreens(args.Option(QStringLiteral("--screens")).value_or(QString()));
        const std::optional<QString> saved = args.Option(QStringLiteral("--saved"));
        args.RejectRest();
        // Without --saved the rule gets nullopt, which differs from a placement of zeros such as
        // "{}" gives.
        const std::optional<WindowPlacement> placement = saved ? std::optional(ParsePlacement(*saved)) : std::nullopt;
        const std::optional<PlacementRestore::Result> result = PlacementRestore::Decide(placement, screens, MainWindow::MinimumSize);
        // No result is a valid answer, not an error: it prints "keep" and exits with 0.
        if (!result) {
            PrintLine(QStringLiteral("keep"));
            co_return 0;
        }
        const QRect geometry = result->Geometry;
        PrintLine(QStringLiteral("restore x=%1 y=%2 w=%3 h=%4 maximized=%5")
                      .arg(geometry.x()).arg(geometry.y()).arg(geometry.width()).arg(geometry.height())
                      .arg(result->Maximized ? QStringLiteral("true") : QStringLiteral("false")));
        co_return 0;
    });

const ProbeRegistration restartLine(
    "restart-line", "restart-line [--cwd DIR] [--merge] -- ARG...", [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const QString current = args.Option(QStringLiteral("--cwd")).value_or(QDir::currentPath());
        LaunchOptions options;
        if (args.Flag(QStringLiteral("--merge")))
            options.Merge = MergeTarget::AllConflicts();
        // The words after "--" are taken before RejectRest, which would otherwise find them left
        // over.
        const QStringList line = args.TakeAfterSeparator();
        args.RejectRest();
        const std::optional<QString> restart = WindowsRestart::CommandLineFor(line, options, current);
        // The line is printed as a JSON string, so its quotes and backslashes are escaped: a "b"
        // prints as "a \"b\"". The prefix tells a line apart from "none".
        PrintLine(restart ? QStringLiteral("line ") + QString::fromStdString(Json(restart->toStdString()).dump()) : QStringLiteral("none"));
        co_return 0;
    });

} // namespace
} // namespace velmor::probe
