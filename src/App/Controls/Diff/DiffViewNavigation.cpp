// Moving through the diff control: change jumps, reveals, row scrolls, move targets, keys
// and the look-ups from a side's line to its row.
#include "App/Controls/Diff/DiffView.h"

#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Text/RowTextArea.h"

#include <QKeyEvent>

#include <algorithm>

namespace velmor {

bool DiffView::GoToChange(bool next)
{
    FlushRebuild();
    if (!m_model || m_model->HunkStarts().empty() || m_panes.empty())
        return false;
    const RowTextArea& first = m_panes.front()->Editor();
    const int offset = first.ScrollOffset().y();
    // Jumps leave three rows above their target, so the same three are added here to find it
    // again. After a jump to row 40 the view starts at row 37, and 37 + 3 gives 40.
    int reference = first.FirstVisibleRow() + 3;
    // Near the end of the file the view cannot scroll far enough to put the target three rows from
    // the top. The remembered row is used while it is still in view; otherwise "next" would find
    // the same change again and again.
    if (m_lastTargetRow) {
        const int top = first.VisualTop(*m_lastTargetRow);
        // One pixel of slack above the view keeps a target at its very top from counting as
        // scrolled away.
        if (top >= offset - 1 && top <= offset + first.viewport()->height())
            reference = *m_lastTargetRow;
    }
    const std::vector<int>& starts = m_model->HunkStarts();
    std::optional<int> target;
    if (next) {
        // Both searches leave out the reference row itself. With starts 10, 40 and 90 and
        // reference 40, next finds 90 and previous finds 10.
        const auto found = std::upper_bound(starts.begin(), starts.end(), reference);
        if (found != starts.end())
            target = *found;
    } else {
        const auto found = std::lower_bound(starts.begin(), starts.end(), reference);
        if (found != starts.begin())
            target = *std::prev(found);
    }
    // The search does not wrap round. Past the last or first change, the scroll position and the
    // remembered row stay as they are.
    if (!target)
        return false;
    ScrollFirstPaneTo(first.VisualTop(std::max(*target - 3, 0)));
    // This is a row number, so it holds only until the next rebuild, which resets it.
    m_lastTargetRow = target;
    return true;
}

bool DiffView::RevealLine(DiffSide side, int line)
{
    FlushRebuild();
    if (!m_model || m_panes.empty())
        return false;
    int row = FindRow(side, line);
    // A line without a row may be inside a fold. The fold is opened and the rows are rebuilt at
    // once, and the row is looked up again because the old numbers no longer apply.
    if (row < 0) {
        const int fold = FindCollapsedRow(side, line);
        if (fold < 0)
            return false;
        // Gaps are keyed by the fold's first left line, even when a right line was asked for;
        // ExpandGapAt uses the same key.
        m_expandedGaps.insert(m_model->Rows()[static_cast<size_t>(fold)].Left.Line);
        Rebuild(true);
        row = FindRow(side, line);
        if (row < 0)
            return false;
    }
    const std::optional<int> top = m_panes.front()->VisualTop(std::max(row - 3, 0));
    if (!top)
        return false;
    ScrollFirstPaneTo(*top);
    // The view has moved for another reason than a change jump, so the next jump starts from what
    // is visible.
    m_lastTargetRow.reset();
    return true;
}

void DiffView::ScrollToRow(int row)
{
    FlushRebuild();
    if (!m_model || m_panes.empty() || row < 0 || row >= static_cast<int>(m_model->Rows().size()))
        return;
    const RowTextArea& first = m_panes.front()->Editor();
    // Half the viewport is taken off to centre the row: a row at 1000 in a view 600 high scrolls
    // to 700. Rows near the top are clamped to 0.
    ScrollFirstPaneTo(std::max(first.VisualTop(row) - first.viewport()->height() / 2, 0));
    m_lastTargetRow.reset();
}

void DiffView::ScrollFirstPaneTo(int y)
{
    DiffPane& first = *m_panes.front();
    // Only the vertical position changes; the horizontal one is read back and passed on. Callers
    // check that there is a pane.
    first.SetScrollOffset(QPoint(first.ScrollOffset().x(), y));
}

bool DiffView::RequestMoveTarget(DiffSide side, int line)
{
    if (!m_moves)
        return false;
    // A block's source is on the left of its file and its destination on the right, so each side
    // is matched against its own range. The first block that contains the line wins.
    for (const MovedBlock& block : *m_moves) {
        if (side == DiffSide::Left && block.FromFile == m_fileIndex && block.From.Contains(line)) {
            emit MoveTargetRequested({block.ToFile, DiffSide::Right, line + block.To.Start - block.From.Start});
            return true;
        }
        if (side == DiffSide::Right && block.ToFile == m_fileIndex && block.To.Contains(line)) {
            emit MoveTargetRequested({block.FromFile, DiffSide::Left, line + block.From.Start - block.To.Start});
            return true;
        }
    }
    return false;
}

void DiffView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F7 && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        // An ignored key event goes on to the parent widget, so F7 with no change left can still
        // be handled further up.
        if (GoToChange(modifiers == Qt::NoModifier))
            event->accept();
        else
            event->ignore();
        return;
    }
    QWidget::keyPressEvent(event);
}

int DiffView::FindRow(DiffSide side, int line) const
{
    if (!m_model || line < 0)
        return -1;
    std::vector<int>& rowOf = m_rowOfLine[static_cast<size_t>(side)];
    // The table is filled on the first look-up after a rebuild has emptied it, one side at a time.
    // Later look-ups are a plain index.
    if (rowOf.empty()) {
        const FileDiff& diff = *m_model->Diff();
        rowOf.assign((side == DiffSide::Left ? diff.Left() : diff.Right())->Lines().size() + 1, -1);
        const std::vector<DisplayRow>& rows = m_model->Rows();
        // Going from the bottom up lets the topmost row win when several rows carry the same line.
        // Lines inside folds keep -1, which is how RevealLine knows to look for a fold.
        for (int row = static_cast<int>(rows.size()) - 1; row >= 0; --row) {
            const DisplayRow& display = rows[static_cast<size_t>(row)];
            const DisplayCell& cell = side == DiffSide::Left ? display.Left : display.Right;
            if (!display.IsCollapsed() && cell.Line >= 0 && static_cast<size_t>(cell.Line) + 1 < rowOf.size())
                rowOf[static_cast<size_t>(cell.Line)] = row;
        }
    }
    return static_cast<size_t>(line) + 1 < rowOf.size() ? rowOf[static_cast<size_t>(line)] : -1;
}

int DiffView::FindCollapsedRow(DiffSide side, int line) const
{
    if (!m_model)
        return -1;
    const std::vector<DisplayRow>& rows = m_model->Rows();
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const DisplayRow& display = rows[static_cast<size_t>(row)];
        const int first = (side == DiffSide::Left ? display.Left : display.Right).Line;
        if (display.IsCollapsed() && line >= first && line < first + display.CollapsedCount)
            return row;
    }
    return -1;
}

} // namespace velmor
