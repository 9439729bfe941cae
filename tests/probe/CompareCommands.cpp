// Probe commands of file comparison and local staging: compare one file, stage, unstage
// or discard single lines, discard whole files with undo, moved code and since-review lines.
#include "ProbeArgs.h"
#include "ProbeChanges.h"
#include "ProbeRegistry.h"

#include "App/Services/ComparisonDescriber.h"
#include "App/Services/FileComparer.h"
#include "App/Services/MoveAnalysis.h"
#include "Core/ChangeSource.h"
#include "Diffing/FileDiff.h"
#include "Foundation/VelmorException.h"
#include "Git/GitRepository.h"
#include "Review/LocalStaging.h"
#include "Review/SinceReviewAnalysis.h"

namespace velmor::probe {
namespace {

// "1,2,5" → {1, 2, 5}; zero-based line indices.
std::set<int> Indices(const std::optional<QString>& text)
{
    // A set drops duplicates and ignores the order: "2,1,,2" gives {1, 2}, as empty parts are
    // skipped.
    std::set<int> indices;
    // A missing option selects no lines on that side and is not an error.
    if (!text)
        return indices;
    for (const QString& part : text->split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int index = part.trimmed().toInt(&ok);
        // One bad part refuses the whole option, so a selection is not applied in part.
        if (!ok || index < 0)
            throw VelmorException(QStringLiteral("The line index %1 is not a number of zero or more.").arg(part));
        indices.insert(index);
    }
    return indices;
}

// Comparisons without a text diff have a null Diff, for which nothing is printed.
void PrintHunks(const FileDiffPtr& diff)
{
    if (!diff)
        return;
    for (const DiffHunk& hunk : diff->Hunks())
        PrintLine(hunk.ToString());
}

// Finds the change for the path in the chosen source, compares its two sides and prints the
// result, its description, a line that depends on the kind, and the hunks if there are any.
const ProbeRegistration compare(
    "compare", "compare -C DIR [--staged|REV|A..B|A...B] PATH [--max-bytes N] [--max-lines N]",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const std::shared_ptr<GitRepository> repository = co_await OpenRepository(args);
        const bool staged = args.Flag(QStringLiteral("--staged"));
        const ComparisonLimits limits{NumberOption<std::int64_t>(args, QStringLiteral("--max-bytes"), ComparisonLimits::DefaultMaxBytes),
                                      NumberOption<std::int32_t>(args, QStringLiteral("--max-lines"), ComparisonLimits::DefaultMaxLines)};
        // The named options are read before this, so what is left should be only the optional
        // revision and the path.
        QStringList positional = args.Rest();
        if (positional.isEmpty() || positional.size() > 2)
            throw VelmorException(QStringLiteral("Give one path, after an optional revision or range."));
        // The path comes last, so it is removed first and whatever remains is the revision.
        // "HEAD~1 a.txt" compares a.txt against HEAD~1, while "a.txt" alone leaves the revision
        // empty and --staged to decide.
        const QString path = positional.takeLast();
        const ChangeSource source = SourceOf(staged, positional.isEmpty() ? std::nullopt : std::optional(positional.first()));

        const FileChange change = co_await FindChange(repository, source, path);
        const QStringList paths{path};
        // The repository is asked whether the path is binary, and the comparer gets that answer as
        // an argument.
        const QSet<QString> binaryPaths = co_await repository->GetBinaryPathsAsync(paths, {});
        const bool binary = binaryPaths.contains(path);
        const FileComparison comparison = co_await FileComparer::CompareAsync(repository, change, DiffOptions::Default(), limits, binary, {});
        PrintLine(comparison.ToString());
        PrintLine(QStringLiteral("Description: ") + ComparisonDescriber::Describe(comparison));
        // Only these three kinds get an extra line. The others go straight from the description to
        // the hunks.
        if (comparison.Kind == ComparisonKind::Binary)
            PrintLine(QStringLiteral("Summary: ") + ComparisonDescriber::BinarySummary(comparison));
        else if (comparison.Kind == ComparisonKind::TooLarge)
            PrintLine(QStringLiteral("Summary: ") + ComparisonDescriber::TooLargeSummary(comparison));
        else if (comparison.Kind == ComparisonKind::Image)
            PrintLine(QStringLiteral("Sizes: ") + ComparisonDescriber::Size(comparison.Left->Length()) + QStringLiteral(" → ")
                      + ComparisonDescriber::Size(comparison.Right->Length()));
        PrintHunks(comparison.Diff);
        co_return 0;
    });

enum class LineAction { Stage, Unstage, Discard };

// The shared body of stage-lines, unstage-lines and discard-lines. It compares the file again,
// checks that there is a text diff and hands the selected lines to the staging code.
QCoro::Task<int> RunLineAction(QStringList arguments, LineAction action)
{
    ProbeArgs args(std::move(arguments));
    const std::shared_ptr<GitRepository> repository = co_await OpenRepository(args);
    // The indices count from zero and are kept apart by side: "--left 0 --right 2,3" selects the
    // first left line and the third and fourth right lines.
    const LineSelection lines{Indices(args.Option(QStringLiteral("--left"))), Indices(args.Option(QStringLiteral("--right")))};
    const QString path = args.Required(QStringLiteral("PATH"));
    args.RejectRest();

    // Unstaging works on the staged changes; staging and discarding work on the unstaged ones. The
    // indices therefore refer to a different diff depending on the action, even for the same path.
    const ChangeSource source = action == LineAction::Unstage ? ChangeSource::Staged() : ChangeSource::Unstaged();
    const FileChange change = co_await FindChange(repository, source, path);
    // The limits are lifted, so a file that compare reports as too large under its default limits
    // can still have lines selected. The binary flag is passed as false without asking the
    // repository.
    const FileComparison comparison =
        co_await FileComparer::CompareAsync(repository, change, DiffOptions::Default(), ComparisonLimits::Unlimited(), false, {});
    // This check comes before the switch, so a file without a text diff is refused before the
    // staging code is called.
    if (!comparison.Diff)
        throw VelmorException(QStringLiteral("%1 has no text diff to select lines from.").arg(path));
    switch (action) {
    case LineAction::Stage: co_await LocalStaging::StageAsync(repository, change, comparison.Diff, lines, {}); break;
    case LineAction::Unstage: co_await LocalStaging::UnstageAsync(repository, change, comparison.Diff, lines, {}); break;
    case LineAction::Discard:
    {
        // Discard is the only one of the three that returns an undo record, which is printed here
        // but not applied.
        const DiscardUndo undo = co_await LocalStaging::DiscardAsync(repository, change, comparison.Diff, lines, {});
        PrintLine(undo.ToString());
        break;
    }
    }
    co_return 0;
}


// The lambda is no coroutine itself: it returns the task of RunLineAction, which takes the
// arguments by value and so keeps them in its own frame.
const ProbeRegistration stageLines("stage-lines", "stage-lines -C DIR PATH [--left I,J] [--right K] (zero-based line indices)",
                                   [](QStringList arguments) { return RunLineAction(std::move(arguments), LineAction::Stage); });
const ProbeRegistration unstageLines("unstage-lines", "unstage-lines -C DIR PATH [--left I,J] [--right K] (zero-based line indices)",
                                     [](QStringList arguments) { return RunLineAction(std::move(arguments), LineAction::Unstage); });
const ProbeRegistration discardLines("discard-lines", "discard-lines -C DIR PATH [--left I,J] [--right K] (zero-based line indices)",
                                     [](QStringList arguments) { return RunLineAction(std::move(arguments), LineAction::Discard); });

const ProbeRegistration discardFiles(
    "discard-files", "discard-files -C DIR PATH... [--undo] (--undo puts the files back right after the discard)",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const std::shared_ptr<GitRepository> repository = co_await OpenRepository(args);
        // The flag is taken before Rest, which would otherwise return --undo among the paths.
        const bool undo = args.Flag(QStringLiteral("--undo"));
        const QStringList paths = args.Rest();
        // The returned record describes what was discarded, and it is the same object that
        // UndoAsync gets below, so it has to be kept until then.
        const DiscardUndo discarded = co_await LocalStaging::DiscardFilesAsync(repository, paths, {});
        PrintLine(QStringLiteral("Discarded ") + discarded.What);
        PrintLine(discarded.ToString());
        if (undo) {
            co_await LocalStaging::UndoAsync(repository, discarded, {});
            PrintLine(QStringLiteral("Undone"));
        }
        co_return 0;
    });

// Looks for moved code across all changes of one source, not in a single file, and prints the
// analysed paths before the moved blocks.
const ProbeRegistration moveAnalysis("move-analysis", "move-analysis -C DIR [--staged|REV|A..B|A...B]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const std::shared_ptr<GitRepository> repository = co_await OpenRepository(args);
    const bool staged = args.Flag(QStringLiteral("--staged"));
    const QStringList rest = args.Rest();
    // At most one revision or range is allowed. The message names the second argument, the first
    // one too many.
    if (rest.size() > 1)
        throw VelmorException(QStringLiteral("The argument %1 is not known.").arg(rest.at(1)));
    const ChangeSource source = SourceOf(staged, rest.isEmpty() ? std::nullopt : std::optional(rest.first()));
    const std::vector<FileChange> changes = co_await repository->ListChangesAsync(source, {}, {});
    QStringList paths;
    for (const FileChange& change : changes)
        paths.append(change.Path());
    // One query covers the paths of all changes, and the analysis gets the resulting set together
    // with the changes.
    const QSet<QString> binaryPaths = co_await repository->GetBinaryPathsAsync(paths, {});
    const MoveAnalysis analysis = co_await MoveAnalysis::AnalyzeAsync(repository, changes, DiffOptions::Default(), binaryPaths, {});
    // Each path is printed behind its zero-based position in the analysis.
    for (std::size_t i = 0; i < analysis.Paths.size(); ++i)
        PrintLine(QStringLiteral("%1 %2").arg(i).arg(analysis.Paths[i]));
    for (const MovedBlock& block : analysis.Moves)
        PrintLine(block.ToString());
    co_return 0;
});

// Compares two commits and prints one line for each file in the result: its path, then its
// formatted lines.
const ProbeRegistration sinceReview("since-review", "since-review -C DIR FROM TO", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const std::shared_ptr<GitRepository> repository = co_await OpenRepository(args);
    const QString fromText = args.Required(QStringLiteral("FROM"));
    const QString toText = args.Required(QStringLiteral("TO"));
    // Both texts are resolved to commits before the analysis, so it works on the resolved values
    // and not on names such as a branch. Leftover arguments are checked only after that.
    const QString from = co_await repository->RequireCommitAsync(fromText, {});
    const QString to = co_await repository->RequireCommitAsync(toText, {});
    args.RejectRest();
    const SinceReviewAnalysisPtr analysis = co_await SinceReviewAnalysis::AnalyzeAsync(repository, from, to, DiffOptions::Default(), {});
    for (const auto& [path, lines] : analysis->Files())
        PrintLine(path + QStringLiteral(" ") + RecordText::Format(*lines));
    co_return 0;
});

} // namespace
} // namespace velmor::probe
