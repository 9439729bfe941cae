/*
 * Works out git-style range headers for the runs of rows between folds and weaves them into the
 * row list. Insert first finds where each run starts and has For count the lines on both sides,
 * then moves the rows into a new list with a header above each run. For falls back on
 * EmptyRangeStart for a side that shows no line in the run. Insert needs rows that hold no headers
 * yet and hunk starts in ascending order.
 */
#include "App/Controls/Model/HunkHeaderRows.h"

#include "App/Controls/Model/DiffSide.h"
#include "Diffing/HunkContext.h"

#include <algorithm>

namespace velmor {
namespace {

const DisplayCell& Cell(const DisplayRow& row, DiffSide side)
{
    return side == DiffSide::Left ? row.Left : row.Right;
}

// The start of a range that holds no line: the first line shown below the run (a fold's
// cell counts), else the line after the last one shown above it, else 0. This is git's
// convention for an empty range once printed as "start,0".
int EmptyRangeStart(const std::vector<DisplayRow>& rows, int first, int runEnd, DiffSide side)
{
    const int count = static_cast<int>(rows.size());
    for (int i = runEnd; i < count; ++i) {
        if (Cell(rows[static_cast<size_t>(i)], side).HasLine())
            return Cell(rows[static_cast<size_t>(i)], side).Line;
    }
    for (int i = first - 1; i >= 0; --i) {
        const DisplayRow& row = rows[static_cast<size_t>(i)];
        if (Cell(row, side).HasLine())
            return Cell(row, side).Line + std::max(1, row.CollapsedCount);
    }
    return 0;
}

} // namespace

HunkHeader HunkHeaderRows::For(const FileDiff& diff, const std::vector<DisplayRow>& rows, int first)
{
    const int count = static_cast<int>(rows.size());
    HunkHeader header;
    header.LeftStart = header.RightStart = -1;
    int end = first;
    for (; end < count && !rows[static_cast<size_t>(end)].IsCollapsed(); ++end) {
        const DisplayRow& row = rows[static_cast<size_t>(end)];
        if (row.Left.HasLine()) {
            // The test reads the count before the increment, so only the first line found sets the
            // start.
            if (header.LeftCount++ == 0)
                header.LeftStart = row.Left.Line;
        }
        if (row.Right.HasLine()) {
            if (header.RightCount++ == 0)
                header.RightStart = row.Right.Line;
        }
    }
    if (header.LeftCount == 0)
        header.LeftStart = EmptyRangeStart(rows, first, end, DiffSide::Left);
    if (header.RightCount == 0)
        header.RightStart = EmptyRangeStart(rows, first, end, DiffSide::Right);
    // Both starts are settled by now, also for an empty side. The left text is asked only when the
    // right one yields no context.
    header.Context = HunkContext::Find(diff.Right()->Lines(), header.RightStart);
    if (!header.Context)
        header.Context = HunkContext::Find(diff.Left()->Lines(), header.LeftStart);
    return header;
}

void HunkHeaderRows::Insert(const FileDiff& diff, std::vector<DisplayRow>& rows, std::vector<int>& hunkStarts)
{
    const int count = static_cast<int>(rows.size());
    // The headers are worked out on the rows as built, before any row moves.
    std::vector<std::pair<int, HunkHeader>> headers;
    for (int j = 0; j < count; ++j) {
        const bool startsRun = j == 0 ? !rows[0].IsCollapsed() : rows[static_cast<size_t>(j - 1)].IsCollapsed();
        if (startsRun)
            headers.emplace_back(j, For(diff, rows, j));
    }

    std::vector<DisplayRow> result;
    result.reserve(rows.size() + headers.size());
    size_t nextHeader = 0;
    size_t nextStart = 0;
    for (int j = 0; j < count; ++j) {
        if (nextHeader < headers.size() && headers[nextHeader].first == j) {
            DisplayRow header;
            header.Left = header.Right = DisplayCell{DiffLineKind::Hunk, -1};
            header.Header = std::move(headers[nextHeader++].second);
            result.push_back(std::move(header));
        }
        // The header is already in the result here, so a start at row 0 becomes 1 and points at
        // its row, not at the header. A start out of order would stall this loop, and it and those
        // after it would end up past the last row.
        for (; nextStart < hunkStarts.size() && hunkStarts[nextStart] == j; ++nextStart)
            hunkStarts[nextStart] = static_cast<int>(result.size());
        result.push_back(std::move(rows[static_cast<size_t>(j)]));
    }
    for (; nextStart < hunkStarts.size(); ++nextStart)
        hunkStarts[nextStart] = static_cast<int>(result.size());
    rows = std::move(result);
}

} // namespace velmor
