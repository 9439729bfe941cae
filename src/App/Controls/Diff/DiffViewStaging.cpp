// Line staging in the diff control: picks in the gutter, the staging bar, requests and the
// hunk buttons.
#include "App/Controls/Diff/DiffView.h"

#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffStagingBar.h"
#include "App/Controls/Diff/HunkActionBar.h"
#include "App/Controls/Model/HunkSelection.h"
#include "App/Controls/Model/StagingRequestRules.h"
#include "App/Controls/Text/RowTextArea.h"

namespace velmor {

std::optional<PickedLine> DiffView::PickableLine(const DiffPane& pane, int row) const
{
    if (!m_model)
        return std::nullopt;
    // The pane's side is passed as "is it the right one", which is also true of the single pane.
    return StagingPicks::PickableLine(*m_model, pane.Side() == DiffSide::Right, row);
}

void DiffView::StartPicking(const DiffPane& pane, int row, bool extend)
{
    if (m_stagingMode == DiffStagingMode::None || !m_model)
        return;
    // Picks are kept as sides and lines, not rows, so they need FindRow to learn where a line is
    // shown now. The bar and listeners are told only if the picks changed.
    if (m_picks.Start(*m_model, pane.Side() == DiffSide::Right, row, extend, [this](DiffSide side, int line) { return FindRow(side, line); }))
        OnStagingSelectionChanged();
}

void DiffView::PickTo(const DiffPane& pane, int row)
{
    if (!m_model)
        return;
    // Like StartPicking, this reports only a real change, so dragging within one row does not have
    // to redraw the gutters.
    if (m_picks.PickTo(*m_model, pane.Side() == DiffSide::Right, row, [this](DiffSide side, int line) { return FindRow(side, line); }))
        OnStagingSelectionChanged();
}

void DiffView::ClearStagingSelection()
{
    m_picks.Clear();
    // The change is announced even if nothing was picked before.
    OnStagingSelectionChanged();
}

void DiffView::OnStagingSelectionChanged()
{
    // The bar and the gutters are brought up to date before the signal, so a listener sees the
    // control in its new state.
    m_stagingBar->Show(static_cast<int>(m_picks.Picked().size()), m_stagingMode);
    for (DiffPane* pane : m_panes)
        pane->Editor().RedrawMargins();
    emit StagingSelectionChanged();
}

bool DiffView::RequestStaging(StagingAction action)
{
    // The current hunk is found by row, so a waiting rebuild has to run first.
    FlushRebuild();
    if (!StagingRequestRules::Fits(m_stagingMode, action) || !m_model)
        return false;
    // The picked lines and the hunk at the caret are both offered, and the rules choose. With
    // neither usable, no request is sent and the caller gets false.
    const std::optional<LineSelection> lines = StagingRequestRules::Choose(StagingSelection(), CurrentHunk());
    if (!lines)
        return false;
    emit StagingRequested(*lines, action);
    return true;
}

LineSelection DiffView::StagingSelection() const
{
    LineSelection lines;
    // Each pick is a side and a line number; the two sides go into separate sets because the same
    // number names different text on each.
    for (const auto& [side, line] : m_picks.Picked())
        (side == DiffSide::Left ? lines.Left : lines.Right).insert(line);
    return lines;
}

std::optional<LineSelection> DiffView::CurrentHunk() const
{
    if (m_panes.empty() || !m_model)
        return std::nullopt;
    // This stays empty unless a pane's editor itself has the focus. The first visible row is
    // passed along as the other candidate.
    std::optional<int> caretRow;
    for (const DiffPane* pane : m_panes) {
        if (pane->Editor().hasFocus())
            caretRow = pane->Editor().CaretRow();
    }
    const int reference = HunkSelection::ReferenceRow(caretRow, m_panes.front()->Editor().FirstVisibleRow());
    const std::optional<int> header = HunkSelection::HeaderRowFor(*m_model, reference);
    // There may be no hunk header for the reference row, and then there is no current hunk.
    if (!header)
        return std::nullopt;
    return HunkSelection::HunkLines(*m_model, *header);
}

LineSelection DiffView::HunkLines(int headerRow) const
{
    // Without a model the result is an empty selection, not an error.
    return m_model ? HunkSelection::HunkLines(*m_model, headerRow) : LineSelection();
}

std::vector<HunkActionBar*> DiffView::HunkBars()
{
    // The bars are created here without a parent being named and handed over as bare pointers;
    // RebuildPanes passes them to the last pane.
    std::vector<HunkActionBar*> bars;
    if (m_stagingMode == DiffStagingMode::None || !m_model)
        return bars;
    // The bar offers only actions that fit its mode, so a click skips the mode check. A
    // new diff or mode takes effect at once while the bars are replaced only by the posted
    // rebuild: a click in between would name lines of another text, so it is ignored.
    const auto raise = [this, diff = m_diff, mode = m_stagingMode](StagingAction action, const LineSelection& lines) {
        // The lambda keeps its own copy of the diff pointer and the mode from when the bars were
        // made, and compares them with the current ones on each click.
        if (diff == m_diff && mode == m_stagingMode)
            emit StagingRequested(lines, action);
    };
    const std::vector<DisplayRow>& rows = m_model->Rows();
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        if (!rows[static_cast<size_t>(row)].IsHunkHeader())
            continue;
        // The lines are worked out once, when the bar is made, and stored in it. A hunk with
        // nothing to stage gets no bar.
        LineSelection lines = HunkSelection::HunkLines(*m_model, row);
        if (!lines.IsEmpty())
            bars.push_back(new HunkActionBar(row, std::move(lines), m_stagingMode, raise));
    }
    return bars;
}

} // namespace velmor
