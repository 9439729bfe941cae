// Comments in the diff control: starting them on lines, on the file or on the selection,
// the lines' selection, and the review cards' state (toggles, editing, the new composer).
#include "App/Controls/Diff/DiffView.h"

#include "App/Controls/Diff/DiffCards.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffPaneRows.h"
#include "App/Controls/Model/DiffComposerItem.h"
#include "App/Controls/Text/IRowSource.h"
#include "App/Controls/Text/RowTextArea.h"

#include <QApplication>

#include <algorithm>

namespace velmor {

namespace {

// Whether a pane's row shows a line of the file: not a fold, a hunk header or a card row.
bool ShowsLine(const DiffPane& pane, int row)
{
    // The bounds check comes first because the calls after it index the pane's rows.
    if (!pane.HasRow(row))
        return false;
    const DisplayRow& display = pane.Rows()->Row(row);
    // Hunk headers and folds are ruled out as decorations and card rows as threads. The last test
    // drops a row that is neither but still resolves to no line.
    return !display.IsDecoration() && !display.IsThread() && pane.Resolve(row).Line >= 0;
}

// The pane whose text area holds the keyboard focus, else the last one.
DiffPane* FocusedPane(const std::vector<DiffPane*>& panes)
{
    // With no focused widget at all, as when another application is active, no pane matches and
    // the last one is taken. The list must not be empty, since back() has no element to return
    // then.
    const QWidget* focus = QApplication::focusWidget();
    for (DiffPane* pane : panes) {
        const RowTextArea& editor = pane->Editor();
        if (focus && (focus == &editor || editor.isAncestorOf(focus)))
            return pane;
    }
    return panes.back();
}

} // namespace

bool DiffView::StartComment()
{
    // A rebuild still waiting would renumber the rows, so it runs before the caret and the anchor
    // are read as row numbers.
    FlushRebuild();
    if (!CanWrite() || !m_model || m_panes.empty())
        return false;
    const DiffPane& pane = *FocusedPane(m_panes);
    const RowTextArea& editor = pane.Editor();
    const RowPosition caret = editor.Caret();
    // The anchor lies below the caret when the selection was dragged upwards, so the two are put
    // in row order here.
    RowPosition start = std::min(editor.Anchor(), caret);
    RowPosition end = std::max(editor.Anchor(), caret);
    // A selection that ends at the very start of a later line does not take that line.
    if (end.Row > start.Row && end.Column == 0)
        --end.Row;

    // A comment belongs to one side. The caret's row names it; when the caret is on a fold, a
    // header or a card, the first selected row that shows a line does.
    std::optional<DiffSide> side;
    if (ShowsLine(pane, caret.Row))
        side = pane.Resolve(caret.Row).Side;
    std::optional<int> first;
    int last = -1;
    for (int row = std::max(start.Row, 0); row <= end.Row && pane.HasRow(row); ++row) {
        if (!ShowsLine(pane, row))
            continue;
        const ResolvedCell cell = pane.Resolve(row);
        if (!side)
            side = cell.Side;
        if (cell.Side != *side)
            continue;
        if (!first)
            first = cell.Line;
        last = cell.Line;
    }
    if (!first)
        return false;
    // Only the two ends are passed on, so lines hidden in a fold between them belong to the
    // comment too.
    return StartComment(*side, *first, last);
}

bool DiffView::StartComment(DiffSide side, int a, int b)
{
    FlushRebuild();
    if (!CanWrite() || !m_model)
        return false;
    // The lines may come in either order. Assigning here replaces a composer that is already open,
    // so there is at most one new comment at a time.
    m_pendingComposer = std::make_shared<DiffComposerItem>(DiffComposerItem::NewId, side, std::max(a, b), std::min(a, b));
    // The rebuild is what shows the composer: RebuildPanes adds the pending item to the inline
    // items before it asks for cards.
    Rebuild(true);
    return true;
}

bool DiffView::StartFileComment()
{
    FlushRebuild();
    if (!CanWrite() || !m_model)
        return false;
    // Line -1 stands for the whole file: MarkRowItems skips negative lines, so this composer puts
    // no marker on a row.
    m_pendingComposer = std::make_shared<DiffComposerItem>(DiffComposerItem::NewId, DiffSide::Right, -1, -1);
    Rebuild(true);
    return true;
}

void DiffView::SelectLines(DiffPane& pane, DiffSide side, int a, int b)
{
    FlushRebuild();
    if (!m_model)
        return;
    // FindRow gives -1 for a line that is folded away or past the end. The selection is then left
    // as it was, and the fold stays closed.
    const int first = FindRow(side, std::min(a, b));
    const int last = FindRow(side, std::max(a, b));
    RowTextArea& editor = pane.Editor();
    if (first < 0 || last < 0 || !editor.Source() || last >= editor.RowCount())
        return;
    // The anchor goes to the start of the first row and the caret to the end of the last row's
    // text, so whole lines are selected.
    editor.Select({first, 0}, {last, static_cast<int>(editor.Source()->RowText(last).size())});
}

std::vector<InlineCard*> DiffView::CardsFor(const FileDiffPtr& diff, const DiffInlineItemList& items)
{
    return m_cards->CardsFor(diff, items);
}

InlineCard* DiffView::CreateCard(const DiffInlineItemPtr& item, const InlineCardState& state)
{
    return m_cards->CreateCard(item, state);
}

InlineCardState DiffView::StateFor(const FileDiffPtr& diff, const DiffInlineItem& item) const
{
    return m_cards->StateFor(diff, item);
}

std::optional<QString> DiffView::EditingIn(const DiffInlineItem& item) const
{
    return m_cards->EditingIn(item);
}

std::optional<QString> DiffView::AnchoredText(const FileDiffPtr& diff, const DiffInlineItem& item)
{
    return DiffCards::AnchoredText(diff, item);
}

ThreadCardActions DiffView::ActionsFor(const DiffThread& item, const InlineCardState& state) const
{
    return m_cards->ActionsFor(item, state);
}

ThreadCardActions DiffView::ActionsFor(const DiffDraftItem& item, const InlineCardState& state) const
{
    return m_cards->ActionsFor(item, state);
}

SuggestionCardActions DiffView::ActionsFor(const SuggestionItem& item, const InlineCardState& state) const
{
    return m_cards->ActionsFor(item, state);
}

void DiffView::SetTimeProvider(const TimeProvider* time)
{
    // Only the pointer is stored, so a given provider must live until it is replaced. Null goes
    // back to the system clock.
    m_time = time ? time : &TimeProvider::System();
}

void DiffView::ClearCardCache()
{
    m_cards->Clear();
}

void DiffView::ToggleThread(const QString& id)
{
    // remove() reports whether the id was in the set, so a second toggle of the same card undoes
    // the first.
    if (!m_toggledCards.remove(id))
        m_toggledCards.insert(id);
    Rebuild(true);
}

void DiffView::StartEditing(const QString& key)
{
    // There is one editing key for the whole control, so starting an edit elsewhere ends the
    // previous one.
    m_editingId = key;
    Rebuild(true);
}

void DiffView::StopEditing()
{
    m_editingId.reset();
    Rebuild(true);
}

void DiffView::CloseDraft()
{
    // Without its item the composer gets no card in the rebuild, and ShowCards deletes the card it
    // had.
    m_pendingComposer.reset();
    Rebuild(true);
}

} // namespace velmor
