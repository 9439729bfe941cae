/*
 * Turns two documents into a FileDiff through a fixed chain of steps. Lines become integer ids,
 * the chosen algorithm marks changed ids in an edit script, and the script is compacted before
 * hunks are taken from it. The highlights come last because they are computed from those hunks.
 */
#include "Diffing/TextDiffer.h"

#include "Diffing/EditScript.h"
#include "Diffing/HistogramDiff.h"
#include "Diffing/IndentHeuristic.h"
#include "Diffing/IntraLineDiff.h"
#include "Diffing/LineInterner.h"
#include "Diffing/MyersDiff.h"

namespace velmor {
namespace {

// A function-local static is initialised once even when several threads arrive together, so
// concurrent binary diffs share one constant list.
const FileDiff::HunkListPtr& SharedEmptyHunks()
{
    static const FileDiff::HunkListPtr empty = std::make_shared<const FileDiff::HunkList>();
    return empty;
}

const HighlightMapPtr& SharedEmptyHighlights()
{
    static const HighlightMapPtr empty = std::make_shared<const HighlightMap>();
    return empty;
}

} // namespace

FileDiffPtr TextDiffer::Diff(TextDocumentPtr left, TextDocumentPtr right, DiffOptionsPtr options, const std::stop_token& token)
{
    if (!options)
        options = DiffOptions::Default();
    if (left->IsBinary() || right->IsBinary()) {
        return FileDiffPtr(new FileDiff(std::move(left), std::move(right), std::move(options), SharedEmptyHunks(),
                                        SharedEmptyHighlights(), SharedEmptyHighlights()));
    }

    const TextLines& leftLines = left->Lines();
    const TextLines& rightLines = right->Lines();
    // The whitespace mode is applied here, where ids are assigned; the Myers pass then compares
    // ids alone.
    auto [leftIds, rightIds] = LineInterner::Intern(leftLines, rightLines, options->Whitespace);
    EditScript script(std::move(leftIds), std::move(rightIds));
    // The casts give both branches one common type; every kind other than Myers selects the
    // histogram algorithm.
    const IDiffAlgorithm& algorithm = options->Algorithm == DiffAlgorithmKind::Myers
                                          ? static_cast<const IDiffAlgorithm&>(MyersDiff::Instance())
                                          : static_cast<const IDiffAlgorithm&>(HistogramDiff::Instance());
    algorithm.Diff(script, 0, static_cast<int>(leftLines.size()), 0, static_cast<int>(rightLines.size()), token);
    IndentHeuristic::Compact(script, leftLines, rightLines, options->UseIndentHeuristic);
    auto hunks = std::make_shared<FileDiff::HunkList>(script.ToHunks());

    auto leftHighlights = std::make_shared<HighlightMap>();
    auto rightHighlights = std::make_shared<HighlightMap>();
    IntraLineDiff::Compute(leftLines, rightLines, *hunks, options->Whitespace, *leftHighlights, *rightHighlights, token);
    // The pointers are moved only here, after the last use of the documents and options above.
    return FileDiffPtr(new FileDiff(std::move(left), std::move(right), std::move(options), std::move(hunks),
                                    std::move(leftHighlights), std::move(rightHighlights)));
}

} // namespace velmor
