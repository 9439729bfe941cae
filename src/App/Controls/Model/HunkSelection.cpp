/*
 * Finds the current hunk's header row and gathers the changed lines beneath it. ReferenceRow turns
 * the caret or scroll position into a row, HeaderRowFor searches from that row for a header, and
 * HunkLines takes the header's index. None of them changes any state.
 */
#include "App/Controls/Model/HunkSelection.h"

#include <algorithm>

namespace velmor {

namespace {

// Rows below the top of the view that the current hunk is looked up from, so that a hunk
// whose header just scrolled out of sight still counts.
constexpr int RowsBelowTop = 3;

} // namespace

LineSelection HunkSelection::HunkLines(const DiffDisplayModel& model, int headerRow)
{
    LineSelection lines;
    const std::vector<DisplayRow>& rows = model.Rows();
    if (headerRow < 0 || headerRow >= static_cast<int>(rows.size()) || !rows[static_cast<size_t>(headerRow)].IsHunkHeader())
        return lines;
    for (size_t i = static_cast<size_t>(headerRow) + 1; i < rows.size(); ++i) {
        const DisplayRow& row = rows[i];
        if (row.IsDecoration())
            break;
        // A moved line counts on both sides: like a removal on the left and like an addition on
        // the right.
        if ((row.Left.Kind == DiffLineKind::Removed || row.Left.Kind == DiffLineKind::Moved) && row.Left.HasLine())
            lines.Left.insert(row.Left.Line);
        if ((row.Right.Kind == DiffLineKind::Added || row.Right.Kind == DiffLineKind::Moved) && row.Right.HasLine())
            lines.Right.insert(row.Right.Line);
    }
    return lines;
}

int HunkSelection::ReferenceRow(std::optional<int> caretRow, std::optional<int> firstVisibleRow)
{
    if (caretRow)
        return *caretRow;
    return firstVisibleRow.value_or(0) + RowsBelowTop;
}

std::optional<int> HunkSelection::HeaderRowFor(const DiffDisplayModel& model, int referenceRow)
{
    const std::vector<DisplayRow>& rows = model.Rows();
    // Clamping lets a reference past the end start at the last row. With no rows this is -1, so
    // the loop is skipped and the search below finds nothing.
    const int last = std::min(referenceRow, static_cast<int>(rows.size()) - 1);
    for (int row = last; row >= 0; --row) {
        if (rows[static_cast<size_t>(row)].IsHunkHeader())
            return row;
    }
    const auto first = std::find_if(rows.begin(), rows.end(), [](const DisplayRow& row) { return row.IsHunkHeader(); });
    if (first == rows.end())
        return std::nullopt;
    return static_cast<int>(first - rows.begin());
}

} // namespace velmor
