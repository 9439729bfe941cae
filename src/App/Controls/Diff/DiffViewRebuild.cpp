// The diff control's rebuilds: coalesced scheduling, the display model, panes, cards and
// the items marked on rows, with the scroll position and selections kept across them.
#include "App/Controls/Diff/DiffView.h"

#include "App/Controls/Diff/DiffLineRanges.h"
#include "App/Controls/Diff/DiffMinimap.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffPaneRows.h"
#include "App/Controls/Diff/HunkActionBar.h"
#include "App/Controls/Diff/OverviewRuler.h"
#include "App/Controls/Model/DiffThread.h"
#include "App/Controls/Text/IRowSource.h"
#include "App/Controls/Text/PaneScrollSync.h"
#include "App/Controls/Text/RowTextArea.h"

#include <QHBoxLayout>
#include <QScopeGuard>

#include <algorithm>

namespace velmor {

// A place in a pane's text by the line it shows, so that it survives a rebuild.
struct LinePlace
{
    DiffSide Side = DiffSide::Left;
    int Line = -1;
    int Column = 0;
};

namespace {

std::optional<LinePlace> PlaceOf(const DiffPane& pane, RowPosition at)
{
    if (!pane.HasRow(at.Row))
        return std::nullopt;
    const ResolvedCell& cell = pane.Resolve(at.Row);
    // A fold's cell has a line number too, but that line is hidden, so it is no place to return
    // to.
    if (cell.Line < 0 || cell.Kind == DiffLineKind::Collapsed)
        return std::nullopt;
    return LinePlace{cell.Side, cell.Line, at.Column};
}

// Both ends stay empty when the diff has changed, and RestoreSelection then does nothing.
struct KeptSelection
{
    std::optional<LinePlace> Anchor;
    std::optional<LinePlace> Caret;
};

} // namespace

void DiffView::ScheduleRebuild(bool keepScrollPosition)
{
    if (m_rebuildPending) {
        // The position is kept only when every coalesced request asked for it.
        m_pendingKeepsScroll = m_pendingKeepsScroll && keepScrollPosition;
        return;
    }
    m_rebuildPending = true;
    m_pendingKeepsScroll = keepScrollPosition;
    // The queued call lets several changes in one event share a rebuild. If something flushes
    // earlier, the call finds nothing pending and returns.
    QMetaObject::invokeMethod(this, &DiffView::FlushRebuild, Qt::QueuedConnection);
}

void DiffView::FlushRebuild()
{
    // Methods that read or return row numbers call this first, so that they never work on rows
    // about to be replaced.
    if (m_rebuildPending)
        Rebuild(m_pendingKeepsScroll);
}

void DiffView::Rebuild(bool keepScrollPosition)
{
    // Anything but a card relayout starts a new burst of relayouts.
    m_relayoutsInBurst = 0;
    RebuildNow(keepScrollPosition);
}

void DiffView::RebuildNow(bool keepScrollPosition)
{
    // The request is cleared before the work starts, so one scheduled while the rebuild runs is
    // posted anew and not lost.
    m_rebuildPending = false;
    m_pendingKeepsScroll = true;
    std::optional<QPoint> offset;
    // The offset is read before RebuildPanes, which may delete the panes. The first pane's offset
    // serves for all of them.
    if (keepScrollPosition && !m_panes.empty())
        offset = m_panes.front()->ScrollOffset();
    // A rebuild can be entered again from within itself. The inner one puts the flag back to true,
    // not false, and leaves the card layout and the scrolling to the outermost one.
    const bool nested = m_rebuilding;
    {
        m_rebuilding = true;
        // A rebuild that fails must not block the ones after it.
        const auto restore = qScopeGuard([this, nested] { m_rebuilding = nested; });
        RebuildPanes();
        ++m_rebuildCount;
    }
    if (nested)
        return;
    // Cards are laid out before the old offset is restored, so that the scroll comes last, with
    // rows and cards in place.
    for (DiffPane* pane : m_panes)
        pane->LayoutCards();
    if (offset)
        m_scrollSync->ScrollTo(*offset);
}

void DiffView::RebuildPanes()
{
    m_lastTargetRow.reset();
    // The old model's diff is noted now, because the model may be replaced before it is known
    // whether the selections can be carried over.
    const FileDiffPtr shownDiff = m_model ? m_model->Diff() : nullptr;
    // This is a copy, so the pending composer can be added without changing the list the control
    // was given.
    DiffInlineItemList items = m_inlineItems ? *m_inlineItems : DiffInlineItemList();
    if (m_pendingComposer && CanWrite())
        items.push_back(m_pendingComposer);
    // Panes come before cards: ShowCards hands each card to a pane, and RowRequests measures it at
    // that pane's width.
    EnsurePanes(m_layout == DiffLayout::SideBySide ? 2 : 1);

    const bool showable = m_diff && !m_diff->IsBinary();
    // A missing or binary diff still goes through here with no items, which takes the old cards
    // off the panes.
    const std::vector<InlineCard*> cards = ShowCards(showable ? items : DiffInlineItemList());
    std::optional<DisplayModelInputs> inputs;
    if (showable) {
        std::optional<int> context;
        // Staging gets the limited context even when collapsing is switched off.
        if (m_collapseUnchanged || m_stagingMode != DiffStagingMode::None)
            context = FoldContext;
        inputs = DisplayModelInputs{m_diff, m_layout, context, m_expandedGaps, m_moves, m_fileIndex, m_stagingMode, RowRequests(cards)};
    }
    std::optional<std::vector<DiffDisplayModel::CardRowsChange>> resized;
    // There are three outcomes. No value means a new model has to be built, an empty list means
    // that the rows can stay, and a filled list means that only card rows changed their height.
    if (inputs && m_model && m_modelInputs && m_paneRows.size() == m_panes.size() && inputs->ShowsSameLines(*m_modelInputs))
        resized = m_model->CardRowsChanges(m_modelInputs->Requests, inputs->Requests);
    if (resized && resized->empty()) {
        // The rows shown stay, with their selections, layouts and hunk bars; the gutters'
        // markers and the ruler's ticks follow the items.
        m_modelInputs = std::move(inputs);
        if (MarkRowItems(items)) {
            for (DiffPane* pane : m_panes)
                pane->Editor().RedrawMargins();
            m_ruler->Redraw();
        }
        UpdateHeader();
        return;
    }

    // The selections stay on the lines they showed; a new diff starts afresh.
    std::vector<KeptSelection> kept(m_panes.size());
    // The places are read while the panes still resolve rows by the old model; after the resize or
    // the new model below, the same row numbers could mean other lines.
    if (shownDiff && shownDiff == m_diff) {
        for (size_t i = 0; i < m_panes.size(); ++i) {
            const RowTextArea& editor = m_panes[i]->Editor();
            kept[i] = {PlaceOf(*m_panes[i], editor.Anchor()), PlaceOf(*m_panes[i], editor.Caret())};
        }
    }
    if (resized) {
        // The control made the model and alone reads it (through its panes' rows): the
        // cards' rows change where they are, and the rows below them move.
        std::const_pointer_cast<DiffDisplayModel>(m_model)->ResizeCardRows(*resized);
        // The model is changed first, then each pane's rows and the line table get the same
        // changes, so that all three agree on row numbers.
        for (const std::shared_ptr<DiffPaneRows>& rows : m_paneRows)
            rows->ResizeCardRows(*resized);
        MoveRowsOfLines(*resized);
        m_modelInputs = std::move(inputs);
    } else {
        m_paneRows.clear();
        // With the table emptied, FindRow fills it again from the new model.
        m_rowOfLine = {};
        m_model = inputs ? DiffDisplayModel::Create(inputs->Diff, inputs->Layout, inputs->Context,
                                                    inputs->ExpandedGaps.empty() ? std::nullopt : std::optional(inputs->ExpandedGaps),
                                                    inputs->Moves ? std::optional(*inputs->Moves) : std::nullopt, inputs->FileIndex, inputs->Requests,
                                                    true)
                         : nullptr;
        m_modelInputs = std::move(inputs);
        if (m_model) {
            // The line ranges depend on the diff alone, so a change of layout, folds or cards
            // keeps them.
            if (!m_lineRanges || m_lineRanges->Diff() != m_diff)
                m_lineRanges = std::make_unique<DiffLineRanges>(m_diff);
            // Entry i belongs to pane i. MarkRowItems and the loop at the end rely on this order.
            for (DiffPane* pane : m_panes)
                m_paneRows.push_back(std::make_shared<DiffPaneRows>(m_model, pane->Side() == DiffSide::Right, m_moves.get(), m_fileIndex));
        } else {
            m_lineRanges.reset();
        }
    }
    // Forgetting the marked items forces MarkRowItems to mark again. The items may be the same,
    // but the rows are new or have moved.
    m_markedItems.clear();
    MarkRowItems(items);
    const std::vector<HunkActionBar*> bars = HunkBars();
    for (size_t i = 0; i < m_panes.size(); ++i) {
        // The rows are shown before the selection is restored, because RestoreSelection checks
        // against the editor's new row count and text lengths.
        m_panes[i]->ShowRows(m_paneRows.empty() ? nullptr : m_paneRows[i]);
        RestoreSelection(m_panes[i]->Editor(), kept[i].Anchor, kept[i].Caret);
        // Only the last pane carries the hunk bars: the right one side by side, or the single one.
        m_panes[i]->ShowHunkActions(i + 1 == m_panes.size() ? bars : std::vector<HunkActionBar*>());
    }
    UpdateHeader();
    m_minimap->Redraw();
    m_ruler->Redraw();
}

void DiffView::MoveRowsOfLines(const std::vector<DiffDisplayModel::CardRowsChange>& changes)
{
    for (std::vector<int>& rowOf : m_rowOfLine) {
        for (const DiffDisplayModel::CardRowsChange& change : changes) {
            const int added = change.NewCount - change.Count;
            for (int& row : rowOf) {
                // Rows up to the card stay and those below shift. If a card at row 12 grows from 3
                // rows to 5, row 20 becomes 22. Entries of -1 are not above any row number and
                // stay -1.
                if (row > change.First)
                    row += added;
            }
        }
    }
}

void DiffView::EnsurePanes(int count)
{
    // With the right number of panes, the existing ones are kept along with their editors' state.
    if (static_cast<int>(m_panes.size()) == count)
        return;
    // The cards of the old panes wait for the new ones.
    for (DiffPane* pane : m_panes) {
        for (const QPointer<InlineCard>& card : pane->Cards()) {
            if (card && card->parentWidget() == pane->Editor().viewport()) {
                card->hide();
                // A widget deletes its children, so a card left in the viewport would go with its
                // pane. Moved to this control, it waits in the stray list until ShowCards reuses
                // or deletes it.
                card->setParent(this);
                m_strayCards.push_back(card);
            }
        }
        delete pane;
    }
    m_panes.clear();
    // A single pane counts as the right side, so code that asks for the side must not take it to
    // mean that only right lines are shown.
    const std::vector<DiffSide> sides = count == 2 ? std::vector{DiffSide::Left, DiffSide::Right} : std::vector{DiffSide::Right};
    for (DiffSide side : sides) {
        auto* pane = new DiffPane(side, *this, m_paneGrid);
        m_panes.push_back(pane);
        m_paneGrid->layout()->addWidget(pane->Root());
        // Equal stretch gives two panes the same width.
        static_cast<QHBoxLayout*>(m_paneGrid->layout())->setStretchFactor(pane->Root(), 1);
        ApplyLookToPane(*pane);
        pane->Editor().SetShowWhitespace(m_showWhitespace);
        pane->Editor().SetLayoutShare(&m_layoutShare);
        // The handler returns true when the press opened a fold. Any press also ends the current
        // burst of card relayouts.
        pane->Editor().SetPressHandler([this](QMouseEvent*, int row) {
            m_relayoutsInBurst = 0;
            return ExpandGapAt(row);
        });
    }
    std::vector<RowTextArea*> editors;
    for (DiffPane* pane : m_panes)
        editors.push_back(&pane->Editor());
    // The scroll sync needs the new editors at once, as the ones it was given before have been
    // deleted.
    m_scrollSync->SetPanes(editors);
}

std::vector<InlineCard*> DiffView::ShowCards(const DiffInlineItemList& items)
{
    std::vector<InlineCard*> cards;
    if (m_cardSource && !items.empty())
        cards = m_cardSource(m_diff, items);
    // The strays are taken out of the member here, so each is dealt with once.
    std::vector<InlineCard*> givenUp = std::exchange(m_strayCards, {});
    for (DiffPane* pane : m_panes) {
        std::vector<InlineCard*> mine;
        for (InlineCard* card : cards) {
            if (PaneFor(*card->Item()) == pane)
                mine.push_back(card);
        }
        const std::vector<InlineCard*> dropped = pane->ShowCards(mine);
        givenUp.insert(givenUp.end(), dropped.begin(), dropped.end());
    }
    for (InlineCard* card : givenUp) {
        // A card dropped by one pane may have been given to another, so only cards missing from
        // the new list go. Deletion is deferred because a card may still be handling the event
        // that led here.
        if (std::find(cards.begin(), cards.end(), card) == cards.end())
            card->deleteLater();
    }
    return cards;
}

std::vector<ThreadRowRequest> DiffView::RowRequests(const std::vector<InlineCard*>& cards) const
{
    std::vector<ThreadRowRequest> requests;
    requests.reserve(cards.size());
    for (const InlineCard* card : cards) {
        const DiffInlineItem& item = *card->Item();
        const DiffPane* pane = PaneFor(item);
        const std::optional<int> width = pane ? pane->CardWidth() : std::nullopt;
        // A pane without a known card width cannot have its card measured, so the card's own
        // estimate reserves the rows.
        const int rows = width ? card->RowsAt(*width, pane->LineHeight()) : card->EstimateRows();
        requests.push_back({item.Id, item.Side, item.Line, rows});
    }
    return requests;
}

bool DiffView::MarkRowItems(const DiffInlineItemList& items)
{
    m_itemsById.clear();
    if (!m_model) {
        m_markedItems.clear();
        return false;
    }
    for (const DiffInlineItemPtr& item : items) {
        // For a repeated id the first item stays. This table is refreshed even when the markers
        // turn out to need no change.
        if (!m_itemsById.contains(item->Id))
            m_itemsById.insert(item->Id, item);
    }
    // The list holds pointers, so an item replaced by a new object counts as a change even if it
    // looks the same.
    if (items == m_markedItems)
        return false;
    for (const std::shared_ptr<DiffPaneRows>& rows : m_paneRows)
        rows->ClearRowItems();
    for (const DiffInlineItemPtr& item : items) {
        if (item->Line < 0)
            continue;
        const int row = FindRow(item->Side, item->Line);
        // A line hidden in a fold has no row to mark.
        if (row < 0)
            continue;
        const auto pane = std::find(m_panes.begin(), m_panes.end(), PaneFor(*item));
        // The pane's position in its list picks the matching row source, so PaneFor must return
        // one of the current panes.
        DiffPaneRows& paneRows = *m_paneRows[static_cast<size_t>(pane - m_panes.begin())];
        const auto* held = paneRows.RowItem(row);
        // A resolved thread gives way to whatever comes later on its row; anything else stays.
        // Resolved A, open B, resolved C leaves B.
        const auto* heldThread = dynamic_cast<const DiffThread*>(held);
        // Open threads, drafts, composers and suggestions win over resolved threads.
        if (!held || (heldThread && heldThread->Thread.IsResolved()))
            paneRows.SetRowItem(row, item.get());
    }
    // The rows hold bare pointers to the items. Keeping the list here keeps those items alive
    // while they are marked.
    m_markedItems = items;
    return true;
}

void DiffView::RestoreSelection(RowTextArea& editor, const std::optional<LinePlace>& anchor, const std::optional<LinePlace>& caret) const
{
    const auto rowOf = [&](const std::optional<LinePlace>& place) -> std::optional<RowPosition> {
        if (!place)
            return std::nullopt;
        const int row = FindRow(place->Side, place->Line);
        if (row < 0 || row >= editor.RowCount())
            return std::nullopt;
        // The column is cut to the row's text: column 30 on a row of 12 characters becomes 12.
        return RowPosition{row, std::min(place->Column, editor.TextLength(row))};
    };
    const std::optional<RowPosition> anchorAt = rowOf(anchor);
    // When only one end still has a row, both ends are set to it, which leaves a caret and no
    // selection.
    const std::optional<RowPosition> caretAt = rowOf(caret);
    // A line no longer shown drops the selection.
    if (anchorAt && caretAt)
        editor.Select(*anchorAt, *caretAt);
    else if (caretAt || anchorAt)
        editor.Select(caretAt ? *caretAt : *anchorAt, caretAt ? *caretAt : *anchorAt);
}

QPoint DiffView::ScrollOffset()
{
    // A waiting rebuild may reset or move the view, so it runs first and the offset fits the rows
    // then shown.
    FlushRebuild();
    return m_panes.empty() ? QPoint() : m_panes.front()->ScrollOffset();
}

void DiffView::SetScrollOffset(QPoint offset)
{
    // Otherwise a waiting rebuild that does not keep the position would throw the new offset away.
    FlushRebuild();
    m_scrollSync->ScrollTo(offset);
}

bool DiffView::ExpandGapAt(int row)
{
    if (!m_model || row < 0 || row >= static_cast<int>(m_model->Rows().size()))
        return false;
    const DisplayRow& display = m_model->Rows()[static_cast<size_t>(row)];
    if (!display.IsCollapsed())
        return false;
    // The key is copied out before the rebuild, since the display row belongs to the model that
    // the rebuild replaces.
    m_expandedGaps.insert(display.Left.Line);
    Rebuild(true);
    return true;
}

} // namespace velmor
