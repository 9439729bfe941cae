/*
 * Turns a diff's hunks and the unchanged gaps between them into display rows. The constructor
 * first records a kind for each line of both documents and reserves space; Build then walks the
 * hunks in order, emitting the gap before each one, the hunk itself, and at last the gap after the
 * final hunk. Rows and review cards all go through one builder, so the order of the calls is the
 * order on screen. The walk needs hunks sorted by line and not overlapping, since each gap runs
 * from the end of the previous hunk.
 */
#include "App/Controls/Model/DiffRowLayout.h"

#include <algorithm>

namespace velmor {
namespace {

// Marks `range` clipped to the array: ranges from outside the diff may reach past a
// document's end.
void Mark(std::vector<DiffLineKind>& kinds, const LineRange& range, DiffLineKind kind)
{
    const qint64 size = static_cast<qint64>(kinds.size());
    const qint64 first = std::clamp<qint64>(range.Start, 0, size);
    const qint64 end = std::clamp<qint64>(static_cast<qint64>(range.Start) + range.Count, first, size);
    std::fill(kinds.begin() + first, kinds.begin() + end, kind);
}

} // namespace

DiffRowLayout::DiffRowLayout(const FileDiff& diff, DiffLayout layout, std::optional<int> context,
                             const std::set<int>* expandedGaps, std::span<const MovedBlock> moves, int fileIndex,
                             std::span<const ThreadRowRequest> requests)
    : m_diff(diff)
    , m_layout(layout)
    , m_context(context)
    , m_expandedGaps(expandedGaps)
    , m_builder(requests)
{
    Classify(moves, fileIndex);
    m_builder.Reserve(RowsAtMost(requests));
}

// An upper bound, because the rows of every requested card are counted, even of cards that a fold
// will hide.
size_t DiffRowLayout::RowsAtMost(std::span<const ThreadRowRequest> requests) const
{
    const auto gapRows = [this](int left, int count, bool atStart, bool atEnd) -> size_t {
        if (count <= 0)
            return 0;
        // Uses the same shape as EmitGap, so both agree on what folds; a fold itself takes one
        // row.
        const GapShape shape = ShapeOf(left, count, atStart, atEnd);
        return static_cast<size_t>(shape.Folds ? shape.Leading + 1 + shape.Trailing : count);
    };
    size_t rows = 0;
    for (const ThreadRowRequest& request : requests)
        rows += static_cast<size_t>(request.Rows);
    int left = 0;
    for (const DiffHunk& hunk : m_diff.Hunks()) {
        rows += gapRows(left, hunk.Left.Start - left, left == 0, false);
        // Two removed and three added lines take five rows in the unified layout but three side by
        // side.
        rows += static_cast<size_t>(m_layout == DiffLayout::Unified ? hunk.Left.Count + hunk.Right.Count
                                                                    : std::max(hunk.Left.Count, hunk.Right.Count));
        left = hunk.Left.End();
    }
    return rows + gapRows(left, static_cast<int>(m_diff.Left()->Lines().size()) - left, left == 0, true);
}

void DiffRowLayout::Classify(std::span<const MovedBlock> moves, int fileIndex)
{
    std::vector<DiffLineKind>& left = m_kinds[static_cast<size_t>(DiffSide::Left)];
    std::vector<DiffLineKind>& right = m_kinds[static_cast<size_t>(DiffSide::Right)];
    left.assign(m_diff.Left()->Lines().size(), DiffLineKind::Unchanged);
    right.assign(m_diff.Right()->Lines().size(), DiffLineKind::Unchanged);
    for (const DiffHunk& hunk : m_diff.Hunks()) {
        Mark(left, hunk.Left, DiffLineKind::Removed);
        Mark(right, hunk.Right, DiffLineKind::Added);
    }
    // Moves are marked after the hunks so that Moved replaces Removed or Added. The two tests are
    // independent, because a block can move within one file and then marks both sides.
    for (const MovedBlock& block : moves) {
        if (block.FromFile == fileIndex)
            Mark(left, block.From, DiffLineKind::Moved);
        if (block.ToFile == fileIndex)
            Mark(right, block.To, DiffLineKind::Moved);
    }
}

DiffLineKind DiffRowLayout::KindOf(DiffSide side, int line) const
{
    const std::vector<DiffLineKind>& kinds = m_kinds[static_cast<size_t>(side)];
    if (line >= 0 && line < static_cast<int>(kinds.size()))
        return kinds[static_cast<size_t>(line)];
    // Mark clips ranges at the document's end, so a hunk line beyond it has no recorded kind and
    // gets the plain kind of its side.
    return side == DiffSide::Left ? DiffLineKind::Removed : DiffLineKind::Added;
}

void DiffRowLayout::Build(std::vector<DisplayRow>& rows, std::vector<int>& hunkStarts)
{
    // Cards on the whole file are anchored at line -1 and go above the first line, left side
    // first.
    m_builder.AppendCards(DiffSide::Left, -1);
    m_builder.AppendCards(DiffSide::Right, -1);

    hunkStarts.clear();
    hunkStarts.reserve(m_diff.Hunks().size());
    int left = 0;
    int right = 0;
    for (const DiffHunk& hunk : m_diff.Hunks()) {
        EmitGap(left, right, hunk.Left.Start - left, left == 0, false);
        // Taken after the gap and before the hunk, so the row count is the index that the hunk's
        // first row will get.
        hunkStarts.push_back(m_builder.RowCount());
        EmitHunk(hunk);
        left = hunk.Left.End();
        right = hunk.Right.End();
    }
    // If the last hunk reaches the document's end, the count is zero or less and EmitGap adds
    // nothing.
    EmitGap(left, right, static_cast<int>(m_diff.Left()->Lines().size()) - left, left == 0, true);
    rows = m_builder.TakeRows();
}

DiffRowLayout::GapShape DiffRowLayout::ShapeOf(int left, int count, bool atStart, bool atEnd) const
{
    GapShape shape;
    // Without a context every line stays; clipping to the gap keeps the sums in range.
    shape.Leading = atStart ? 0 : std::min(m_context.value_or(count), count);
    shape.Trailing = atEnd ? 0 : std::min(m_context.value_or(count), count);
    // May be negative when the two contexts overlap: 5 lines with context 3 give 5 - 3 - 3 = -1,
    // which does not fold. With 7 lines one would be hidden, so they stay too; 8 lines hide 2 and
    // fold.
    shape.Hidden = count - shape.Leading - shape.Trailing;
    // A fold must save space: one hidden line is shown rather than folded.
    shape.Folds = m_context && shape.Hidden > 1 && !(m_expandedGaps && m_expandedGaps->contains(left + shape.Leading));
    return shape;
}

void DiffRowLayout::EmitGap(int left, int right, int count, bool atStart, bool atEnd)
{
    if (count <= 0)
        return;
    const auto [leading, trailing, hidden, folds] = ShapeOf(left, count, atStart, atEnd);
    // Leading and trailing may overlap here, so the gap is emitted whole rather than in two parts.
    if (!folds) {
        EmitUnchanged(left, right, count);
        return;
    }
    EmitUnchanged(left, right, leading);
    DisplayRow fold;
    // The fold's cells hold the first hidden line of each side; the left one is the key that
    // ShapeOf looks up in the expanded gaps. With left 10, count 20 and context 3, the fold starts
    // at 13, hides 14 lines, and the rows resume at 27.
    fold.Left = {DiffLineKind::Collapsed, left + leading};
    fold.Right = {DiffLineKind::Collapsed, right + leading};
    fold.CollapsedCount = hidden;
    // The cards of folded lines are not shown; the fold says how many there are.
    fold.CollapsedThreads =
        m_builder.Waiting(DiffSide::Left, left + leading, hidden) + m_builder.Waiting(DiffSide::Right, right + leading, hidden);
    m_builder.Append(std::move(fold));
    EmitUnchanged(left + count - trailing, right + count - trailing, trailing);
}

void DiffRowLayout::EmitUnchanged(int left, int right, int count)
{
    for (int k = 0; k < count; ++k) {
        DisplayRow row;
        row.Left = {DiffLineKind::Unchanged, left + k};
        row.Right = {DiffLineKind::Unchanged, right + k};
        m_builder.Append(std::move(row));
        // Cards follow the row of their line, so they appear below their anchor, the left side's
        // before the right's.
        m_builder.AppendCards(DiffSide::Left, left + k);
        m_builder.AppendCards(DiffSide::Right, right + k);
    }
}

void DiffRowLayout::EmitCards(const DisplayCell& cell, DiffSide side)
{
    // A filler's line is -1, the anchor of whole-file cards, so it must not be looked up.
    if (cell.HasLine())
        m_builder.AppendCards(side, cell.Line);
}

void DiffRowLayout::EmitHunk(const DiffHunk& hunk)
{
    // Past the end of its range a side gets a filler; that happens only side by side, since the
    // unified loops stop at each range's own count.
    const auto cell = [this](DiffSide side, const LineRange& range, int k) {
        return k < range.Count ? DisplayCell{KindOf(side, range.Start + k), range.Start + k} : DisplayCell{DiffLineKind::Filler, -1};
    };
    if (m_layout == DiffLayout::Unified) {
        // Inline: all removed lines first, then all added lines.
        for (int k = 0; k < hunk.Left.Count; ++k) {
            DisplayRow row;
            row.Left = cell(DiffSide::Left, hunk.Left, k);
            // Appended as a copy, because the row's cell is read again for its cards.
            m_builder.Append(row);
            EmitCards(row.Left, DiffSide::Left);
        }
        for (int k = 0; k < hunk.Right.Count; ++k) {
            DisplayRow row;
            row.Right = cell(DiffSide::Right, hunk.Right, k);
            m_builder.Append(row);
            EmitCards(row.Right, DiffSide::Right);
        }
        return;
    }
    // The longer side sets the number of rows: with 2 removed and 3 added lines, the third row has
    // a filler on the left.
    const int count = std::max(hunk.Left.Count, hunk.Right.Count);
    for (int k = 0; k < count; ++k) {
        DisplayRow row;
        row.Left = cell(DiffSide::Left, hunk.Left, k);
        row.Right = cell(DiffSide::Right, hunk.Right, k);
        m_builder.Append(row);
        // Both sides' cards come after the shared row, so a removed line and the added line facing
        // it stay together.
        EmitCards(row.Left, DiffSide::Left);
        EmitCards(row.Right, DiffSide::Right);
    }
}

} // namespace velmor
