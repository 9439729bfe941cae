#include "App/Controls/Diff/DiffView.h"

#include "App/Controls/Diff/DiffFileHeader.h"
#include "App/Controls/Diff/DiffLineRanges.h"
#include "App/Controls/Diff/DiffMinimap.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffPaneRows.h"
#include "App/Controls/Diff/DiffStagingBar.h"
#include "App/Controls/Diff/HunkActionBar.h"
#include "App/Controls/Diff/OverviewRuler.h"
#include "App/Controls/Model/DiffComposerItem.h"
#include "App/Controls/Model/DiffThread.h"
#include "App/Controls/Text/IRowSource.h"
#include "App/Controls/Model/HunkSelection.h"
#include "App/Controls/Model/StagingRequestRules.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Services/SyntaxTokenizer.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"
#include "Foundation/Detach.h"
#include "Foundation/ThreadPoolRun.h"
#include "Foundation/VelmorException.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCoroFuture>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QThreadPool>
#include <QVBoxLayout>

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

// The posted request of a card relayout, delivered below input and painting.
const QEvent::Type CardRelayoutEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// One tokenizer per syntax theme for every diff control, made on first use; each
// serialises its own use.
SyntaxTokenizer& SharedTokenizer(bool dark)
{
    if (dark) {
        static SyntaxTokenizer darkTokenizer(true);
        return darkTokenizer;
    }
    static SyntaxTokenizer lightTokenizer(false);
    return lightTokenizer;
}

std::optional<LinePlace> PlaceOf(const DiffPane& pane, RowPosition at)
{
    if (!pane.HasRow(at.Row))
        return std::nullopt;
    const ResolvedCell& cell = pane.Resolve(at.Row);
    if (cell.Line < 0 || cell.Kind == DiffLineKind::Collapsed)
        return std::nullopt;
    return LinePlace{cell.Side, cell.Line, at.Column};
}

struct KeptSelection
{
    std::optional<LinePlace> Anchor;
    std::optional<LinePlace> Caret;
};

bool IsEmpty(const SyntaxHighlighting& highlighting)
{
    return !highlighting.Lines || highlighting.Lines->empty();
}

// Frees highlightings on the pool: each is a list per line, a few hundred thousand
// allocations for a large file, too many to free between two frames.
void ReleaseOnPool(std::array<SyntaxHighlighting, 2> old)
{
    if (IsEmpty(old[0]) && IsEmpty(old[1]))
        return;
    QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old = {}; });
}

} // namespace

DiffView::DiffView(const ResourceRegistry& resources, QWidget* parent)
    : QWidget(parent)
    , m_resources(resources)
    , m_header(new DiffFileHeader(this))
    , m_stagingBar(new DiffStagingBar(this))
    , m_minimap(new DiffMinimap(this))
    , m_ruler(new OverviewRuler(this))
    , m_paneGrid(new QWidget(this))
{
    setObjectName(QStringLiteral("DiffView"));
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_stagingBar);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_paneGrid, 1);
    row->addWidget(m_minimap);
    row->addWidget(m_ruler);
    column->addLayout(row, 1);
    auto* grid = new QHBoxLayout(m_paneGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_paneGrid->setObjectName(QStringLiteral("DiffPaneGrid"));

    connect(m_header, &DiffFileHeader::CommentOnFileRequested, this, &DiffView::StartFileComment);
    connect(m_header, &DiffFileHeader::ViewedChanged, this, &DiffView::SetIsViewed);
    connect(m_stagingBar, &DiffStagingBar::ClearRequested, this, &DiffView::ClearStagingSelection);
    connect(m_stagingBar, &DiffStagingBar::ActionRequested, this, &DiffView::RequestStaging);

    ResolveLook();
    connect(&m_resources, &ResourceRegistry::Changed, this, [this] {
        const int lineHeight = m_panes.empty() ? 0 : m_panes.front()->LineHeight();
        // The syntax themes differ between light and dark.
        if ((m_resources.Variant() == ThemeVariant::Dark) != m_colouringDark)
            StartTokenizing();
        ResolveLook();
        for (DiffPane* pane : m_panes)
            ApplyLookToPane(*pane);
        // Card rows are counted in lines: a new code font size lays them out again.
        if (!m_panes.empty() && m_panes.front()->LineHeight() != lineHeight)
            ScheduleRebuild(true);
        RedrawPanes();
    });
}

DiffView::~DiffView()
{
    StopTokenizing();
}

void DiffView::SetDiff(FileDiffPtr diff)
{
    if (m_diff == diff)
        return;
    m_diff = std::move(diff);
    m_expandedGaps.clear();
    m_pendingComposer.reset();
    m_editingId.reset();
    ClearStagingSelection();
    // Another version of the same file keeps its place; another file starts at the top.
    const bool keep = m_lastFilePath.has_value() && m_lastFilePath == m_filePath;
    m_lastFilePath = m_filePath;
    ScheduleRebuild(keep);
    StartTokenizing();
}

void DiffView::SetFilePath(const QString& path)
{
    SetFilePath(path.isNull() ? std::nullopt : std::optional(path));
}

void DiffView::SetFilePath(std::optional<QString> path)
{
    if (m_filePath == path)
        return;
    m_filePath = std::move(path);
    StartTokenizing();
    RedrawPanes();
}

void DiffView::SetLayout(DiffLayout layout)
{
    if (m_layout == layout)
        return;
    m_layout = layout;
    ScheduleRebuild(false);
}

void DiffView::SetCollapseUnchanged(bool collapse)
{
    if (m_collapseUnchanged == collapse)
        return;
    m_collapseUnchanged = collapse;
    ScheduleRebuild(true);
}

void DiffView::SetShowMinimap(bool show)
{
    if (m_showMinimap == show)
        return;
    m_showMinimap = show;
    m_minimap->setVisible(show && m_model);
}

void DiffView::SetShowWhitespace(bool show)
{
    if (m_showWhitespace == show)
        return;
    m_showWhitespace = show;
    for (DiffPane* pane : m_panes)
        pane->Editor().SetShowWhitespace(show);
}

void DiffView::SetMoves(MovedBlockListPtr moves)
{
    if (m_moves == moves)
        return;
    m_moves = std::move(moves);
    ScheduleRebuild(true);
}

void DiffView::SetFileIndex(int index)
{
    if (m_fileIndex == index)
        return;
    m_fileIndex = index;
    ScheduleRebuild(true);
}

void DiffView::SetInlineItems(DiffInlineItemListPtr items)
{
    if (m_inlineItems == items)
        return;
    m_inlineItems = std::move(items);
    ScheduleRebuild(true);
}

void DiffView::SetSinceReviewLines(LineSetPtr lines)
{
    if (m_sinceReviewLines == lines)
        return;
    m_sinceReviewLines = std::move(lines);
    RedrawPanes();
    UpdateHeader();
}

void DiffView::SetCanMarkViewed(bool can)
{
    if (m_canMarkViewed == can)
        return;
    m_canMarkViewed = can;
    UpdateHeader();
}

void DiffView::SetHeaderContent(QWidget* content)
{
    if (m_headerContent == content)
        return;
    m_headerContent = content;
    m_header->SetContent(content);
}

void DiffView::SetIsViewed(bool viewed)
{
    if (m_isViewed == viewed)
        return;
    m_isViewed = viewed;
    UpdateHeader();
    emit IsViewedChanged(viewed);
}

void DiffView::SetCanComment(bool can)
{
    if (m_canComment == can)
        return;
    m_canComment = can;
    ScheduleRebuild(true);
}

void DiffView::SetOutdatedThreadCount(int count)
{
    if (m_outdatedThreadCount == count)
        return;
    m_outdatedThreadCount = count;
    UpdateHeader();
}

void DiffView::SetStagingMode(DiffStagingMode mode)
{
    if (m_stagingMode == mode)
        return;
    m_stagingMode = mode;
    ClearStagingSelection();
    ScheduleRebuild(true);
}

std::optional<PickedLine> DiffView::PickableLine(const DiffPane& pane, int row) const
{
    if (!m_model)
        return std::nullopt;
    return StagingPicks::PickableLine(*m_model, pane.Side() == DiffSide::Right, row);
}

void DiffView::StartPicking(const DiffPane& pane, int row, bool extend)
{
    if (m_stagingMode == DiffStagingMode::None || !m_model)
        return;
    if (m_picks.Start(*m_model, pane.Side() == DiffSide::Right, row, extend, [this](DiffSide side, int line) { return FindRow(side, line); }))
        OnStagingSelectionChanged();
}

void DiffView::PickTo(const DiffPane& pane, int row)
{
    if (!m_model)
        return;
    if (m_picks.PickTo(*m_model, pane.Side() == DiffSide::Right, row, [this](DiffSide side, int line) { return FindRow(side, line); }))
        OnStagingSelectionChanged();
}

void DiffView::ClearStagingSelection()
{
    m_picks.Clear();
    OnStagingSelectionChanged();
}

void DiffView::OnStagingSelectionChanged()
{
    m_stagingBar->Show(static_cast<int>(m_picks.Picked().size()), m_stagingMode);
    for (DiffPane* pane : m_panes)
        pane->Editor().RedrawMargins();
    emit StagingSelectionChanged();
}

bool DiffView::StartComment(DiffSide side, int a, int b)
{
    FlushRebuild();
    if (!CanWrite() || !m_model)
        return false;
    m_pendingComposer = std::make_shared<DiffComposerItem>(DiffComposerItem::NewId, side, std::max(a, b), std::min(a, b));
    Rebuild(true);
    return true;
}

void DiffView::ScheduleRebuild(bool keepScrollPosition)
{
    if (m_rebuildPending) {
        // The position is kept only when every coalesced request asked for it.
        m_pendingKeepsScroll = m_pendingKeepsScroll && keepScrollPosition;
        return;
    }
    m_rebuildPending = true;
    m_pendingKeepsScroll = keepScrollPosition;
    QMetaObject::invokeMethod(this, &DiffView::FlushRebuild, Qt::QueuedConnection);
}

void DiffView::FlushRebuild()
{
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
    m_rebuildPending = false;
    m_pendingKeepsScroll = true;
    std::optional<QPoint> offset;
    if (keepScrollPosition && !m_panes.empty())
        offset = m_panes.front()->ScrollOffset();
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
    for (DiffPane* pane : m_panes)
        pane->LayoutCards();
    if (offset) {
        for (DiffPane* pane : m_panes)
            pane->SetScrollOffset(*offset);
    }
}

void DiffView::RebuildPanes()
{
    m_lastTargetRow.reset();
    const FileDiffPtr shownDiff = m_model ? m_model->Diff() : nullptr;
    DiffInlineItemList items = m_inlineItems ? *m_inlineItems : DiffInlineItemList();
    if (m_pendingComposer && CanWrite())
        items.push_back(m_pendingComposer);
    EnsurePanes(m_layout == DiffLayout::SideBySide ? 2 : 1);

    const bool showable = m_diff && !m_diff->IsBinary();
    const std::vector<InlineCard*> cards = ShowCards(showable ? items : DiffInlineItemList());
    m_model.reset();
    m_rowOfLine = {};
    if (showable) {
        std::optional<int> context;
        if (m_collapseUnchanged || m_stagingMode != DiffStagingMode::None)
            context = FoldContext;
        m_model = DiffDisplayModel::Create(m_diff, m_layout, context, m_expandedGaps.empty() ? std::nullopt : std::optional(m_expandedGaps),
                                           m_moves ? std::optional(*m_moves) : std::nullopt, m_fileIndex, RowRequests(cards), true);
        if (!m_lineRanges || m_lineRanges->Diff() != m_diff)
            m_lineRanges = std::make_unique<DiffLineRanges>(m_diff);
    } else {
        m_lineRanges.reset();
    }

    std::vector<std::shared_ptr<DiffPaneRows>> rows;
    if (m_model) {
        for (DiffPane* pane : m_panes)
            rows.push_back(std::make_shared<DiffPaneRows>(m_model, pane->Side() == DiffSide::Right, m_moves.get(), m_fileIndex));
    }
    m_itemsById.clear();
    MarkRowItems(items, rows);
    // The selections stay on the lines they showed; a new diff starts afresh.
    std::vector<KeptSelection> kept(m_panes.size());
    if (shownDiff && shownDiff == m_diff) {
        for (size_t i = 0; i < m_panes.size(); ++i) {
            const RowTextArea& editor = m_panes[i]->Editor();
            kept[i] = {PlaceOf(*m_panes[i], editor.Anchor()), PlaceOf(*m_panes[i], editor.Caret())};
        }
    }
    const std::vector<HunkActionBar*> bars = HunkBars();
    for (size_t i = 0; i < m_panes.size(); ++i) {
        m_panes[i]->ShowRows(rows.empty() ? nullptr : rows[i]);
        RestoreSelection(m_panes[i]->Editor(), kept[i].Anchor, kept[i].Caret);
        m_panes[i]->ShowHunkActions(i + 1 == m_panes.size() ? bars : std::vector<HunkActionBar*>());
    }
    UpdateHeader();
    m_minimap->Redraw();
    m_ruler->Redraw();
}

void DiffView::EnsurePanes(int count)
{
    if (static_cast<int>(m_panes.size()) == count)
        return;
    // The cards of the old panes wait for the new ones.
    for (DiffPane* pane : m_panes) {
        for (const QPointer<InlineCard>& card : pane->Cards()) {
            if (card && card->parentWidget() == pane->Editor().viewport()) {
                card->hide();
                card->setParent(this);
                m_strayCards.push_back(card);
            }
        }
        delete pane;
    }
    m_panes.clear();
    const std::vector<DiffSide> sides = count == 2 ? std::vector{DiffSide::Left, DiffSide::Right} : std::vector{DiffSide::Right};
    for (DiffSide side : sides) {
        auto* pane = new DiffPane(side, *this, m_paneGrid);
        m_panes.push_back(pane);
        m_paneGrid->layout()->addWidget(pane->Root());
        static_cast<QHBoxLayout*>(m_paneGrid->layout())->setStretchFactor(pane->Root(), 1);
        ApplyLookToPane(*pane);
        pane->Editor().SetShowWhitespace(m_showWhitespace);
        connect(&pane->Editor(), &RowTextArea::ScrollOffsetChanged, this, [this, pane] {
            SyncScroll(pane);
            m_minimap->update();
        });
        pane->Editor().SetPressHandler([this](QMouseEvent*, int row) {
            m_relayoutsInBurst = 0;
            return ExpandGapAt(row);
        });
    }
}

std::vector<InlineCard*> DiffView::ShowCards(const DiffInlineItemList& items)
{
    std::vector<InlineCard*> cards;
    if (m_cardSource && !items.empty())
        cards = m_cardSource(m_diff, items);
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
        const int rows = width ? card->RowsAt(*width, pane->LineHeight()) : card->EstimateRows();
        requests.push_back({item.Id, item.Side, item.Line, rows});
    }
    return requests;
}

void DiffView::MarkRowItems(const DiffInlineItemList& items, const std::vector<std::shared_ptr<DiffPaneRows>>& rows)
{
    if (!m_model)
        return;
    for (const DiffInlineItemPtr& item : items) {
        if (!m_itemsById.contains(item->Id))
            m_itemsById.insert(item->Id, item);
        if (item->Line < 0)
            continue;
        const int row = FindRow(item->Side, item->Line);
        if (row < 0)
            continue;
        const auto pane = std::find(m_panes.begin(), m_panes.end(), PaneFor(*item));
        DiffPaneRows& paneRows = *rows[static_cast<size_t>(pane - m_panes.begin())];
        const auto* held = paneRows.RowItem(row);
        const auto* heldThread = dynamic_cast<const DiffThread*>(held);
        // Open threads, drafts, composers and suggestions win over resolved threads.
        if (!held || (heldThread && heldThread->Thread.IsResolved()))
            paneRows.SetRowItem(row, item.get());
    }
}

QPoint DiffView::ScrollOffset()
{
    FlushRebuild();
    return m_panes.empty() ? QPoint() : m_panes.front()->ScrollOffset();
}

void DiffView::SetScrollOffset(QPoint offset)
{
    FlushRebuild();
    for (DiffPane* pane : m_panes)
        pane->SetScrollOffset(offset);
}

void DiffView::SyncScroll(DiffPane* source)
{
    if (m_syncingScroll)
        return;
    m_syncingScroll = true;
    const auto clear = qScopeGuard([this] { m_syncingScroll = false; });
    const QPoint offset = source->ScrollOffset();
    for (DiffPane* pane : m_panes) {
        if (pane != source)
            pane->SetScrollOffset(offset);
    }
}

bool DiffView::ExpandGapAt(int row)
{
    if (!m_model || row < 0 || row >= static_cast<int>(m_model->Rows().size()))
        return false;
    const DisplayRow& display = m_model->Rows()[static_cast<size_t>(row)];
    if (!display.IsCollapsed())
        return false;
    m_expandedGaps.insert(display.Left.Line);
    Rebuild(true);
    return true;
}

bool DiffView::GoToChange(bool next)
{
    FlushRebuild();
    if (!m_model || m_model->HunkStarts().empty() || m_panes.empty())
        return false;
    const RowTextArea& first = m_panes.front()->Editor();
    const int offset = first.ScrollOffset().y();
    int reference = first.FirstVisibleRow() + 3;
    if (m_lastTargetRow) {
        const int top = first.VisualTop(*m_lastTargetRow);
        if (top >= offset - 1 && top <= offset + first.viewport()->height())
            reference = *m_lastTargetRow;
    }
    const std::vector<int>& starts = m_model->HunkStarts();
    std::optional<int> target;
    if (next) {
        const auto found = std::upper_bound(starts.begin(), starts.end(), reference);
        if (found != starts.end())
            target = *found;
    } else {
        const auto found = std::lower_bound(starts.begin(), starts.end(), reference);
        if (found != starts.begin())
            target = *std::prev(found);
    }
    if (!target)
        return false;
    ScrollFirstPaneTo(first.VisualTop(std::max(*target - 3, 0)));
    m_lastTargetRow = target;
    return true;
}

bool DiffView::RevealLine(DiffSide side, int line)
{
    FlushRebuild();
    if (!m_model || m_panes.empty())
        return false;
    int row = FindRow(side, line);
    if (row < 0) {
        const int fold = FindCollapsedRow(side, line);
        if (fold < 0)
            return false;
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
    m_lastTargetRow.reset();
    return true;
}

void DiffView::ScrollToRow(int row)
{
    FlushRebuild();
    if (!m_model || m_panes.empty() || row < 0 || row >= static_cast<int>(m_model->Rows().size()))
        return;
    const RowTextArea& first = m_panes.front()->Editor();
    ScrollFirstPaneTo(std::max(first.VisualTop(row) - first.viewport()->height() / 2, 0));
    m_lastTargetRow.reset();
}

void DiffView::ScrollFirstPaneTo(int y)
{
    DiffPane& first = *m_panes.front();
    first.SetScrollOffset(QPoint(first.ScrollOffset().x(), y));
}

bool DiffView::RequestMoveTarget(DiffSide side, int line)
{
    if (!m_moves)
        return false;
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

void DiffView::SelectLines(DiffPane& pane, DiffSide side, int a, int b)
{
    FlushRebuild();
    if (!m_model)
        return;
    const int first = FindRow(side, std::min(a, b));
    const int last = FindRow(side, std::max(a, b));
    RowTextArea& editor = pane.Editor();
    if (first < 0 || last < 0 || !editor.Source() || last >= editor.RowCount())
        return;
    editor.Select({first, 0}, {last, static_cast<int>(editor.Source()->RowText(last).size())});
}

void DiffView::RestoreSelection(RowTextArea& editor, const std::optional<LinePlace>& anchor, const std::optional<LinePlace>& caret) const
{
    const auto rowOf = [&](const std::optional<LinePlace>& place) -> std::optional<RowPosition> {
        if (!place)
            return std::nullopt;
        const int row = FindRow(place->Side, place->Line);
        if (row < 0 || row >= editor.RowCount())
            return std::nullopt;
        return RowPosition{row, std::min(place->Column, editor.TextLength(row))};
    };
    const std::optional<RowPosition> anchorAt = rowOf(anchor);
    const std::optional<RowPosition> caretAt = rowOf(caret);
    // A line no longer shown drops the selection.
    if (anchorAt && caretAt)
        editor.Select(*anchorAt, *caretAt);
    else if (caretAt || anchorAt)
        editor.Select(caretAt ? *caretAt : *anchorAt, caretAt ? *caretAt : *anchorAt);
}

DiffPane* DiffView::PaneFor(const DiffInlineItem& item) const
{
    if (m_panes.empty())
        return nullptr;
    return m_panes.size() == 2 && item.Side == DiffSide::Right ? m_panes[1] : m_panes[0];
}

void DiffView::RequestCardRelayout()
{
    if (m_relayoutPending || m_relayoutsInBurst >= MaxRelayoutsInBurst)
        return;
    m_relayoutPending = true;
    QCoreApplication::postEvent(this, new QEvent(CardRelayoutEvent), Qt::LowEventPriority);
}

bool DiffView::event(QEvent* event)
{
    if (event->type() == CardRelayoutEvent) {
        m_relayoutPending = false;
        // Counted first: the cards laid out by this rebuild may ask again.
        ++m_relayoutsInBurst;
        RebuildNow(true);
        return true;
    }
    if (event->type() == QEvent::ParentChange) {
        // Leaving the window stops colouring; the run is made again when shown again.
        if (m_attached && m_colouring) {
            StopTokenizing();
            m_colouringCutByDetach = true;
        }
        m_attached = false;
    } else if (event->type() == QEvent::Show && !m_attached) {
        // Attached to a window (again): its theme may differ from the one resolved last.
        m_attached = true;
        ResolveLook();
        for (DiffPane* pane : m_panes)
            ApplyLookToPane(*pane);
        RedrawPanes();
        if (m_colouringCutByDetach)
            StartTokenizing();
    }
    return QWidget::event(event);
}

void DiffView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F7 && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        if (GoToChange(modifiers == Qt::NoModifier))
            event->accept();
        else
            event->ignore();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool DiffView::StartFileComment()
{
    FlushRebuild();
    if (!CanWrite() || !m_model)
        return false;
    m_pendingComposer = std::make_shared<DiffComposerItem>(DiffComposerItem::NewId, DiffSide::Right, -1, -1);
    Rebuild(true);
    return true;
}

bool DiffView::RequestStaging(StagingAction action)
{
    FlushRebuild();
    if (!StagingRequestRules::Fits(m_stagingMode, action) || !m_model)
        return false;
    const std::optional<LineSelection> lines = StagingRequestRules::Choose(StagingSelection(), CurrentHunk());
    if (!lines)
        return false;
    emit StagingRequested(*lines, action);
    return true;
}

LineSelection DiffView::StagingSelection() const
{
    LineSelection lines;
    for (const auto& [side, line] : m_picks.Picked())
        (side == DiffSide::Left ? lines.Left : lines.Right).insert(line);
    return lines;
}

std::optional<LineSelection> DiffView::CurrentHunk() const
{
    if (m_panes.empty() || !m_model)
        return std::nullopt;
    std::optional<int> caretRow;
    for (const DiffPane* pane : m_panes) {
        if (pane->Editor().hasFocus())
            caretRow = pane->Editor().CaretRow();
    }
    const int reference = HunkSelection::ReferenceRow(caretRow, m_panes.front()->Editor().FirstVisibleRow());
    const std::optional<int> header = HunkSelection::HeaderRowFor(*m_model, reference);
    if (!header)
        return std::nullopt;
    return HunkSelection::HunkLines(*m_model, *header);
}

LineSelection DiffView::HunkLines(int headerRow) const
{
    return m_model ? HunkSelection::HunkLines(*m_model, headerRow) : LineSelection();
}

std::vector<HunkActionBar*> DiffView::HunkBars()
{
    std::vector<HunkActionBar*> bars;
    if (m_stagingMode == DiffStagingMode::None || !m_model)
        return bars;
    // The bar offers only actions that fit its mode, so a click skips the mode check. A
    // new diff or mode takes effect at once while the bars are replaced only by the posted
    // rebuild: a click in between would name lines of another text, so it is ignored.
    const auto raise = [this, diff = m_diff, mode = m_stagingMode](StagingAction action, const LineSelection& lines) {
        if (diff == m_diff && mode == m_stagingMode)
            emit StagingRequested(lines, action);
    };
    const std::vector<DisplayRow>& rows = m_model->Rows();
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        if (!rows[static_cast<size_t>(row)].IsHunkHeader())
            continue;
        LineSelection lines = HunkSelection::HunkLines(*m_model, row);
        if (!lines.IsEmpty())
            bars.push_back(new HunkActionBar(row, std::move(lines), m_stagingMode, raise));
    }
    return bars;
}

int DiffView::FindRow(DiffSide side, int line) const
{
    if (!m_model || line < 0)
        return -1;
    std::vector<int>& rowOf = m_rowOfLine[static_cast<size_t>(side)];
    if (rowOf.empty()) {
        const FileDiff& diff = *m_model->Diff();
        rowOf.assign((side == DiffSide::Left ? diff.Left() : diff.Right())->Lines().size() + 1, -1);
        const std::vector<DisplayRow>& rows = m_model->Rows();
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

void DiffView::SetSyntax(SyntaxHighlighting left, SyntaxHighlighting right)
{
    ReleaseOnPool(std::exchange(m_syntax, {std::move(left), std::move(right)}));
    RedrawPanes();
}

void DiffView::StopTokenizing()
{
    if (m_colouring)
        m_colouring->request_stop();
    m_colouring.reset();
}

void DiffView::StartTokenizing()
{
    StopTokenizing();
    m_colouringCutByDetach = false;
    m_colouringDark = m_resources.Variant() == ThemeVariant::Dark;
    const bool hadColours = !IsEmpty(m_syntax[0]) || !IsEmpty(m_syntax[1]);
    ReleaseOnPool(std::exchange(m_syntax, {SyntaxHighlighting::Empty(), SyntaxHighlighting::Empty()}));
    if (hadColours)
        RedrawPanes();
    if (!m_diff || !m_filePath)
        return;
    m_colouring = std::make_shared<std::stop_source>();
    Detach(ColourAsync(this, m_diff, *m_filePath, m_colouringDark, m_colouring, m_colouringGate));
}

QCoro::Task<> DiffView::ColourAsync(QPointer<DiffView> self, FileDiffPtr diff, QString path, bool dark, std::shared_ptr<std::stop_source> stop,
                                    ColouringGate gate)
{
    const auto ended = qScopeGuard([self, stop] {
        if (!self)
            return;
        if (self->m_colouring == stop)
            self->m_colouring.reset();
        ++self->m_colouringRunsEnded;
    });
    const std::stop_token token = stop->get_token();
    auto work = [diff, path, dark, token] {
        SyntaxTokenizer& tokenizer = SharedTokenizer(dark);
        SyntaxHighlighting left = tokenizer.Tokenize(*diff->Left(), path, token);
        SyntaxHighlighting right = tokenizer.Tokenize(*diff->Right(), path, token);
        return std::array<SyntaxHighlighting, 2>{std::move(left), std::move(right)};
    };
    std::array<SyntaxHighlighting, 2> result = co_await RunOnThreadPoolAsync(std::move(work), token);
    if (gate) {
        QFuture<void> open = gate();
        co_await open;
    }
    // Another run, a new diff or a detach made this one stale.
    if (!self || stop->stop_requested() || self->m_colouring != stop || self->m_diff != diff)
        co_return;
    if (IsEmpty(result[0]) && IsEmpty(result[1]))
        co_return;
    self->SetSyntax(std::move(result[0]), std::move(result[1]));
}

void DiffView::UpdateHeader()
{
    const bool hasModel = m_model != nullptr;
    m_ruler->setVisible(hasModel);
    m_header->setVisible(hasModel);
    m_minimap->setVisible(hasModel && m_showMinimap);
    if (hasModel)
        m_header->Show(HeaderInfo());
}

DiffHeaderInfo DiffView::HeaderInfo() const
{
    DiffHeaderInfo info;
    info.Path = m_filePath;
    for (const DiffHunk& hunk : m_diff->Hunks()) {
        info.Added += hunk.Right.Count;
        info.Removed += hunk.Left.Count;
    }
    if (m_moves) {
        for (const MovedBlock& block : *m_moves) {
            if (block.ToFile == m_fileIndex)
                info.Moved += block.To.Count;
            else if (block.FromFile == m_fileIndex)
                info.Moved += block.From.Count;
        }
    }
    info.SinceReview = m_sinceReviewLines ? static_cast<int>(m_sinceReviewLines->size()) : 0;
    if (m_inlineItems) {
        info.Threads = static_cast<int>(std::count_if(m_inlineItems->begin(), m_inlineItems->end(), [](const DiffInlineItemPtr& item) {
            return dynamic_cast<const DiffThread*>(item.get()) != nullptr;
        }));
    }
    info.Outdated = m_outdatedThreadCount;
    info.CanMarkViewed = m_canMarkViewed;
    info.IsViewed = m_isViewed;
    info.CanComment = CanWrite();
    return info;
}

void DiffView::ResolveLook()
{
    m_palette = DiffPalette::Resolve(m_resources);
    m_minimap->Redraw();
    m_ruler->Redraw();
    const ResourceRegistry::Found family = m_resources.Find(ResourceKeys::UiFontFamily);
    m_uiFontFamily = family.Value && std::holds_alternative<FontFamilyList>(*family.Value) ? m_resources.Family(ResourceKeys::UiFontFamily)
                                                                                           : QApplication::font().family();
}

void DiffView::ApplyLookToPane(DiffPane& pane) const
{
    RowTextArea& editor = pane.Editor();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    try {
        font = m_resources.FontFor(ResourceKeys::CodeFontFamily, ResourceKeys::CodeFontSize);
    } catch (const VelmorException&) {
        // A look without a code font keeps the system's fixed font.
    }
    if (font != editor.TextFont())
        editor.SetTextFont(font);
    const QBrush* background = m_resources.TryBrush(ResourceKeys::EditorBackground);
    const QBrush* text = m_resources.TryBrush(ResourceKeys::TextPrimaryBrush);
    QColor selection = m_palette->Get(DiffPalette::Key::Accent)->color();
    selection.setAlpha(0x60);
    editor.SetColors(background ? *background : editor.palette().base(), text ? text->color() : editor.palette().text().color(), selection);
}

void DiffView::RedrawPanes()
{
    for (DiffPane* pane : m_panes)
        pane->Redraw();
}

} // namespace velmor
