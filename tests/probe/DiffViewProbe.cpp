// What the probe's diff-control commands share: options, the registry, loading a diff
// from files or a repository, and describing the panes.
#include "DiffViewProbe.h"

#include "ProbeChanges.h"
#include "ProbeLooks.h"
#include "ScriptUi.h"

#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Services/FileComparer.h"
#include "App/Services/MoveAnalysis.h"
#include "Core/TextDecoder.h"
#include "Diffing/MoveDetector.h"
#include "Diffing/TextDiffer.h"
#include "Foundation/VelmorException.h"
#include "Git/GitRepository.h"

namespace velmor::probe {
namespace {

// Stricter than `ParseNumber`: negative numbers are refused too, as a row index cannot be below
// zero.
int ParseCount(const QString& text, const QString& what)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0)
        throw VelmorException(QStringLiteral("The %1 \"%2\" is not a number of zero or more.").arg(what, text));
    return value;
}

} // namespace

// Values that are not given keep the struct's defaults, while a flag that is not given becomes
// false. Each option is taken out of `args`, so the caller finds only its own arguments left.
DiffViewOptions DiffViewOptions::Take(ProbeArgs& args)
{
    DiffViewOptions options;
    if (const auto layout = args.Option(QStringLiteral("--layout")))
        options.Layout = ParseDiffLayout(*layout);
    options.Collapse = args.Flag(QStringLiteral("--collapse"));
    // The top row is left unset when not given, so `--top-row 0` still counts as a request to
    // scroll.
    if (const auto top = args.Option(QStringLiteral("--top-row")))
        options.TopRow = ParseCount(*top, QStringLiteral("top row"));
    options.Whitespace = args.Flag(QStringLiteral("--whitespace"));
    options.Moves = args.Flag(QStringLiteral("--moves"));
    if (const auto look = args.Option(QStringLiteral("--look")))
        options.Look = ParseLook(*look);
    if (const auto theme = args.Option(QStringLiteral("--theme")))
        options.Theme = ParseTheme(*theme);
    if (const auto size = args.Option(QStringLiteral("--size")))
        options.Size = ParseScriptSize(*size);
    return options;
}

// For commands that always need a repository: without `-C` the current folder is used.
RepositoryTarget RepositoryTarget::Take(ProbeArgs& args)
{
    if (std::optional<RepositoryTarget> given = TakeIfGiven(args))
        return *std::move(given);
    return Rest(QStringLiteral("."), args);
}

// Without `-C` it returns before touching the other arguments, so the caller can still read them
// as LEFT and RIGHT.
std::optional<RepositoryTarget> RepositoryTarget::TakeIfGiven(ProbeArgs& args)
{
    const std::optional<QString> folder = args.Option(QStringLiteral("-C"));
    if (!folder)
        return std::nullopt;
    return Rest(*folder, args);
}

RepositoryTarget RepositoryTarget::Rest(const QString& folder, ProbeArgs& args)
{
    // The flag is taken before the rest is read, or it would be counted among the positional
    // arguments.
    const bool staged = args.Flag(QStringLiteral("--staged"));
    QStringList positional = args.Rest();
    if (positional.isEmpty() || positional.size() > 2)
        throw VelmorException(QStringLiteral("Give one path, after an optional revision or range."));
    // The path is always last. "main src/a.cpp" gives the path src/a.cpp and leaves "main" as the
    // revision; a lone "src/a.cpp" leaves no revision.
    const QString path = positional.takeLast();
    return {folder, SourceOf(staged, positional.isEmpty() ? std::nullopt : std::optional(positional.first())), path};
}

DiffLayout ParseDiffLayout(const QString& text)
{
    if (text == QLatin1String("side-by-side"))
        return DiffLayout::SideBySide;
    if (text == QLatin1String("unified"))
        return DiffLayout::Unified;
    throw VelmorException(QStringLiteral("The layout \"%1\" is not known; use side-by-side or unified.").arg(text));
}

bool ParseOnOff(const QString& text)
{
    if (text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("off"))
        return false;
    throw VelmorException(QStringLiteral("\"%1\" is neither on nor off.").arg(text));
}

// Accepts a sign, so a caller that needs zero or more has to check that itself. Text beyond the
// range of `int` fails like any other wrong text: "3000000000" throws.
int ParseNumber(const QString& text, const QString& what)
{
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    if (!isNumber)
        throw VelmorException(QStringLiteral("The %1 \"%2\" is not a whole number.").arg(what, text));
    return value;
}

// "left" or "right".
bool ParseRight(const QString& text, const QString& what)
{
    if (text == QLatin1String("left"))
        return false;
    if (text == QLatin1String("right"))
        return true;
    throw VelmorException(QStringLiteral("The %1 \"%2\" is not known; use left or right.").arg(what, text));
}

// ID:SIDE:LINE:ROWS; the id may itself hold colons.
ThreadRowRequest ParseCard(const QString& text)
{
    QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 4)
        throw VelmorException(QStringLiteral("The card \"%1\" is not of the form ID:SIDE:LINE:ROWS.").arg(text));
    const int rows = ParseNumber(parts.takeLast(), QStringLiteral("card row count"));
    const int line = ParseNumber(parts.takeLast(), QStringLiteral("card line"));
    const bool right = ParseRight(parts.takeLast(), QStringLiteral("card side"));
    return {parts.join(QLatin1Char(':')), right ? DiffSide::Right : DiffSide::Left, line, rows};
}

QString TrueFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void PrintJson(const QString& word, const Json& value)
{
    // An indent of -1 keeps the value on one line. Invalid UTF-8 is replaced by a substitute
    // character, where the default handling would throw.
    PrintLine(word + QLatin1Char(' ') + QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

// Compares two files on disk. `Moves` stays null unless asked for, so "not looked for" differs
// from an empty list, which means none were found. The span holds this one diff, so only moves
// within it are seen.
ProbeDiff DiffOfFiles(const QString& left, const QString& right, const QString& path, bool moves)
{
    ProbeDiff result;
    result.Diff = TextDiffer::Diff(TextDecoder::Decode(ReadFileBytes(left)), TextDecoder::Decode(ReadFileBytes(right)));
    result.Path = path;
    if (moves)
        result.Moves = std::make_shared<std::vector<MovedBlock>>(MoveDetector::Detect(std::span<const FileDiffPtr>(&result.Diff, 1)));
    return result;
}

// Folder, source and path are taken by value, because the coroutine can be suspended while its
// caller's variables go away.
QCoro::Task<ProbeDiff> DiffOfRepository(QString folder, ChangeSource source, QString path, bool moves)
{
    const std::shared_ptr<GitRepository> repository = co_await GitRepository::OpenAsync(folder, {});
    ProbeDiff result;
    result.Path = path;
    const FileChange change = co_await FindChange(repository, source, path);
    result.Change = change;
    const QStringList paths{path};
    // Asks about this one path only; the answer tells the comparison whether to treat the file as
    // binary.
    const QSet<QString> binaryPaths = co_await repository->GetBinaryPathsAsync(paths, {});
    const FileComparison comparison =
        co_await FileComparer::CompareAsync(repository, change, DiffOptions::Default(), ComparisonLimits{}, binaryPaths.contains(path), {});
    // Can be null when the comparison gives no text diff, so users of the result check it first.
    result.Diff = comparison.Diff;
    if (moves) {
        // Moves are looked for over all changes of the source, not just this file, because a block
        // can have moved here from another file.
        const std::vector<FileChange> changes = co_await repository->ListChangesAsync(source, {}, {});
        QStringList paths;
        for (const FileChange& each : changes)
            paths.append(each.Path());
        const QSet<QString> binaries = co_await repository->GetBinaryPathsAsync(paths, {});
        const MoveAnalysis analysis = co_await MoveAnalysis::AnalyzeAsync(repository, changes, DiffOptions::Default(), binaries, {});
        result.Moves = std::make_shared<std::vector<MovedBlock>>(analysis.Moves);
        // Moves name files by their place in the analysed paths, so the shown file's place is
        // needed as well: the second path has index 1. A path that was not analysed gets -1.
        const auto found = std::find(analysis.Paths.begin(), analysis.Paths.end(), result.Path);
        result.FileIndex = found == analysis.Paths.end() ? -1 : static_cast<int>(found - analysis.Paths.begin());
    }
    co_return result;
}

// Sets all four values each time, so that no path, moves or index of the previous diff stays with
// the new one.
void ShowDiff(DiffView& view, const ProbeDiff& diff)
{
    view.SetFilePath(diff.Path);
    view.SetDiff(diff.Diff);
    view.SetMoves(diff.Moves);
    view.SetFileIndex(diff.FileIndex);
}

void ScrollToTop(DiffView& view, int row)
{
    if (view.Panes().empty())
        return;
    // The row is measured in the first pane, and the horizontal offset goes back to 0. Row heights
    // must be settled by then, or the position is that of an older layout.
    view.SetScrollOffset({0, view.Panes().front()->Editor().VisualTop(row)});
}

DiffPane& PaneNamed(DiffView& view, const QString& name)
{
    for (DiffPane* pane : view.Panes()) {
        // Panes are told apart by the object name of their editor, the same name that `PaneLine`
        // prints.
        if (pane->Editor().objectName() == name)
            return *pane;
    }
    throw VelmorException(QStringLiteral("The diff has no pane named %1.").arg(name));
}

// Describes a pane by its viewport, so x and y leave out whatever the editor draws around it.
// `root` has to be the pane's ancestor, as `mapTo` requires.
QString PaneLine(DiffView& view, DiffPane& pane, QWidget* root)
{
    RowTextArea& editor = pane.Editor();
    QWidget* viewport = editor.viewport();
    const QPoint origin = viewport->mapTo(root, QPoint(0, 0));
    // The offset belongs to the whole control, so every pane's line shows the same one.
    const QPoint offset = view.ScrollOffset();
    return QStringLiteral("pane %1 x=%2 y=%3 w=%4 h=%5 text-x=%6 line-height=%7 top=%8 offset=%9,%10")
        .arg(editor.objectName())
        .arg(origin.x())
        .arg(origin.y())
        .arg(viewport->width())
        .arg(viewport->height())
        .arg(QString::number(origin.x() + editor.TextX()))
        .arg(editor.LineHeight())
        .arg(editor.FirstVisibleRow())
        .arg(offset.x())
        .arg(offset.y());
}

} // namespace velmor::probe
