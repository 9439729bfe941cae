#pragma once

#include "App/Controls/Model/DisplayRow.h"
#include "App/Controls/Model/ResolvedCell.h"
#include "App/Controls/Model/ThreadRowRequest.h"
#include "App/Settings/DiffLayout.h"
#include "Diffing/FileDiff.h"
#include "Diffing/MovedBlock.h"

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace velmor {

class DiffDisplayModel;
using DiffDisplayModelPtr = std::shared_ptr<const DiffDisplayModel>;

// One file's diff as display rows: removed and added lines facing each other, fillers
// where one side is shorter, folds of long unchanged runs, a header over each visible run
// and empty rows reserved for review cards. Every pane shows one text line per row, so
// the panes stay aligned line for line. Built once per rebuild of the diff control and
// never changed; it shares the diff and copies no line text.
class DiffDisplayModel
{
public:
    // Builds the rows of `diff` for `layout`.
    // - context: unchanged lines kept around each change when folding; none never folds.
    // - expandedGaps: folds the user opened, keyed by their first hidden left line.
    // - moves: the moved blocks of the whole comparison; `fileIndex` is this file's index
    //   in the list their file members point into.
    // - requests: the rows each review card needs below its anchor line.
    // - withHeaders: whether visible runs get header rows (only when folding and the
    //   diff has a hunk).
    // A binary diff gives no rows. Fails with ArgumentNullException for a null diff and
    // with ArgumentOutOfRangeException for a negative context or card row count.
    static DiffDisplayModelPtr Create(FileDiffPtr diff, DiffLayout layout, std::optional<int> context,
                                      const std::optional<std::set<int>>& expandedGaps,
                                      const std::optional<std::vector<MovedBlock>>& moves, int fileIndex,
                                      const std::optional<std::vector<ThreadRowRequest>>& requests, bool withHeaders);

    // One card's run of rows that a resize changes: its first row, its rows now and after.
    struct CardRowsChange
    {
        int First = 0;
        int Count = 0;
        int NewCount = 0;
    };

    // The runs of rows that `requests` resize, last first, where the cards stay where they
    // are: the same ids, sides and lines in the same order as `previousRequests` (those the
    // model was built from), and no card going from or to no rows. Empty when no count
    // changed; none when the cards could move (then `Create` builds the rows anew).
    std::optional<std::vector<CardRowsChange>> CardRowsChanges(const std::vector<ThreadRowRequest>& previousRequests,
                                                               const std::vector<ThreadRowRequest>& requests) const;
    // Resizes those runs where they are: for the diff control, which made the model, alone
    // reads it and adjusts its panes' rows alike, so that a card folded or unfolded costs a
    // move of the rows below it rather than a layout of the whole diff.
    void ResizeCardRows(const std::vector<CardRowsChange>& changes);
    // A copy of `previous` with the cards resized to `requests`; `previous` itself when no
    // count changed, null when the cards could move.
    static DiffDisplayModelPtr WithCardRows(const DiffDisplayModelPtr& previous, const std::vector<ThreadRowRequest>& previousRequests,
                                            const std::vector<ThreadRowRequest>& requests);

    const FileDiffPtr& Diff() const { return m_diff; }
    DiffLayout Layout() const { return m_layout; }
    const std::vector<DisplayRow>& Rows() const { return m_rows; }
    // For each hunk of the diff, the index of the row of its first changed line.
    const std::vector<int>& HunkStarts() const { return m_hunkStarts; }

    // The text of one pane, one line per row joined by "\n". The right pane of the
    // side-by-side layout and the single unified pane pass true.
    QString BuildText(bool rightPane) const;
    // The cell that a pane shows for a row. Fails with ArgumentOutOfRangeException for a
    // row that does not exist.
    ResolvedCell Resolve(int row, bool rightPane) const;

    // The text of a fold: "↕ Expand 42 unchanged lines · 2 comments".
    static QString CollapsedText(const DisplayRow& row);

private:
    DiffDisplayModel(FileDiffPtr diff, DiffLayout layout, std::vector<DisplayRow> rows, std::vector<int> hunkStarts);

    ResolvedCell ResolveRow(const DisplayRow& row, bool rightPane) const;
    // The cell's line, or nothing when it shows none.
    QStringView LineText(const ResolvedCell& cell) const;

    FileDiffPtr m_diff;
    DiffLayout m_layout;
    std::vector<DisplayRow> m_rows;
    std::vector<int> m_hunkStarts;
};

} // namespace velmor
