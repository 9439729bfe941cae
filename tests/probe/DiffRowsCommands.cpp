// Probe command of the diff display model: the rows of two files' diff, one pane's text,
// or the cell each row shows.
#include "DiffViewProbe.h"
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "App/Controls/Model/DiffDisplayModel.h"
#include "Core/TextDecoder.h"
#include "Diffing/MoveDetector.h"
#include "Diffing/TextDiffer.h"
#include "Foundation/VelmorException.h"

namespace velmor::probe {
namespace {

// FROMFILE:FROM:COUNT:TOFILE:TO.
MovedBlock ParseMove(const QString& text)
{
    // Empty parts are kept by the split, so "0:10:3:1:" still counts as five; its empty last part
    // then fails in `ParseNumber`.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 5)
        throw VelmorException(QStringLiteral("The move \"%1\" is not of the form FROMFILE:FROM:COUNT:TOFILE:TO.").arg(text));
    std::array<int, 5> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        // `ParseNumber` accepts a minus sign, so negative values have to be refused here.
        values[i] = ParseNumber(parts[static_cast<qsizetype>(i)], QStringLiteral("move value"));
        if (values[i] < 0)
            throw VelmorException(QStringLiteral("The move \"%1\" holds a negative value.").arg(text));
    }
    // The one count serves both ranges, because a moved block has the same length at both ends.
    // "0:10:3:1:40" gives file 0 with LineRange(10, 3) and file 1 with LineRange(40, 3).
    return {values[0], LineRange(values[1], values[2]), values[3], LineRange(values[4], values[2])};
}

const ProbeRegistration diffRows(
    "diff-rows",
    "diff-rows [--layout side-by-side|unified] [--context N] [--expand LINE]... [--card ID:SIDE:LINE:ROWS]... [--moves] "
    "[--move FROMFILE:FROM:COUNT:TOFILE:TO]... [--file-index N] [--no-headers] [--text left|right | --resolve left|right] LEFT RIGHT",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const std::optional<QString> layoutText = args.Option(QStringLiteral("--layout"));
        const DiffLayout layout = layoutText ? ParseDiffLayout(*layoutText) : DiffLayout::SideBySide;
        // Stays empty without `--context`, so that the model can tell "not given" from a context
        // of 0.
        std::optional<int> context;
        if (const std::optional<QString> text = args.Option(QStringLiteral("--context")))
            context = ParseNumber(*text, QStringLiteral("context"));
        // A set, so a line given twice with `--expand` counts once.
        std::set<int> expanded;
        for (const QString& text : args.Options(QStringLiteral("--expand")))
            expanded.insert(ParseNumber(text, QStringLiteral("expanded line")));
        std::vector<ThreadRowRequest> cards;
        for (const QString& text : args.Options(QStringLiteral("--card")))
            cards.push_back(ParseCard(text));
        const bool detectMoves = args.Flag(QStringLiteral("--moves"));
        std::vector<MovedBlock> moves;
        for (const QString& text : args.Options(QStringLiteral("--move")))
            moves.push_back(ParseMove(text));
        const std::optional<QString> fileIndexText = args.Option(QStringLiteral("--file-index"));
        const int fileIndex = fileIndexText ? ParseNumber(*fileIndexText, QStringLiteral("file index")) : 0;
        const bool withHeaders = !args.Flag(QStringLiteral("--no-headers"));
        const std::optional<QString> textPane = args.Option(QStringLiteral("--text"));
        const std::optional<QString> resolvePane = args.Option(QStringLiteral("--resolve"));
        // Without this check the branches below would print the text and silently ignore
        // `--resolve`.
        if (textPane && resolvePane)
            throw VelmorException(QStringLiteral("The options --text and --resolve cannot be used together."));
        // The files are asked for after the options and their values have been taken, and
        // `RejectRest` then sees only what nobody asked for.
        const QString leftPath = args.Required(QStringLiteral("LEFT"));
        const QString rightPath = args.Required(QStringLiteral("RIGHT"));
        args.RejectRest();

        const FileDiffPtr diff = TextDiffer::Diff(TextDecoder::Decode(ReadFileBytes(leftPath)), TextDecoder::Decode(ReadFileBytes(rightPath)));
        if (detectMoves) {
            // The span holds this one diff, so only moves within the file pair can be detected.
            std::vector<MovedBlock> detected = MoveDetector::Detect(std::span<const FileDiffPtr>(&diff, 1));
            // Detected moves go in front of those given with `--move`, which keep their
            // command-line order. With two detected and one given, the given one ends up at index
            // 2.
            moves.insert(moves.begin(), detected.begin(), detected.end());
        }
        // Empty collections are passed as `std::nullopt`, so the model is told "none given" and
        // not handed an empty set or list. The collections are moved from here and must not be
        // read afterwards.
        const DiffDisplayModelPtr model = DiffDisplayModel::Create(
            diff, layout, context, expanded.empty() ? std::nullopt : std::optional(std::move(expanded)),
            moves.empty() ? std::nullopt : std::optional(std::move(moves)), fileIndex,
            cards.empty() ? std::nullopt : std::optional(std::move(cards)), withHeaders);

        // The pane's name is parsed only now, so a wrong one fails after both files have been read
        // and compared.
        if (textPane) {
            PrintLine(model->BuildText(ParseRight(*textPane, QStringLiteral("pane"))));
        } else if (resolvePane) {
            const bool right = ParseRight(*resolvePane, QStringLiteral("pane"));
            // One line for each display row: the row's index, then the side, kind and line of the
            // cell that the chosen pane resolves it to. The two-argument `arg` fills %2 and %3
            // together, so neither name can be taken for a place marker.
            for (int row = 0; row < static_cast<int>(model->Rows().size()); ++row) {
                const ResolvedCell cell = model->Resolve(row, right);
                PrintLine(QStringLiteral("%1 %2 %3 %4").arg(row).arg(EnumName(cell.Side), EnumName(cell.Kind)).arg(cell.Line));
            }
        } else {
            for (const DisplayRow& row : model->Rows())
                PrintLine(row.ToString());
            // Closes the default output, after the last row.
            PrintLine(QStringLiteral("HunkStarts ") + RecordText::Format(model->HunkStarts()));
        }
        co_return 0;
    });

} // namespace
} // namespace velmor::probe
