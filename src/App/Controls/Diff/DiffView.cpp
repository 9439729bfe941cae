/*
 * Wires up the diff control and turns property changes into work. The setters leave early when the
 * value is the same; otherwise they store it and ask for what the change needs: a scheduled
 * rebuild when rows or cards are affected, a repaint or header update when they are not, and a new
 * colouring run when the diff or path changes. Cards that change height post a low-priority event,
 * which ends in a rebuild. The look is resolved from the registry first and then applied to the
 * panes, both when the registry changes and when the control is shown after being detached.
 */
#include "App/Controls/Diff/DiffView.h"

#include "App/Controls/Diff/DiffCards.h"
#include "App/Controls/Diff/DiffFileHeader.h"
#include "App/Controls/Diff/DiffLineRanges.h"
#include "App/Controls/Diff/DiffMinimap.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffStagingBar.h"
#include "App/Controls/Diff/OverviewRuler.h"
#include "App/Controls/Model/DiffThread.h"
#include "App/Controls/Text/PaneScrollSync.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"
#include "Foundation/VelmorException.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velmor {

namespace {

// The posted request of a card relayout, delivered below input and painting.
const QEvent::Type CardRelayoutEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

// The initialisers depend on member order: the scroll sync is given the shared bar, so the bar has
// to be declared, and therefore created, before it.
DiffView::DiffView(const ResourceRegistry& resources, QWidget* parent)
    : QWidget(parent)
    , m_resources(resources)
    , m_header(new DiffFileHeader(resources, this))
    , m_stagingBar(new DiffStagingBar(resources, this))
    , m_minimap(new DiffMinimap(this))
    , m_ruler(new OverviewRuler(this))
    , m_paneGrid(new QWidget(this))
    , m_sharedBar(new QScrollBar(Qt::Vertical, this))
    , m_scrollSync(new PaneScrollSync(*m_sharedBar, this))
    , m_cards(std::make_unique<DiffCards>(*this))
{
    // The default source goes through `m_cards`; `SetCardSource` can replace it later without
    // touching `DiffCards`.
    m_cardSource = [this](const FileDiffPtr& diff, const DiffInlineItemList& items) { return m_cards->CardsFor(diff, items); };
    setObjectName(QStringLiteral("DiffView"));
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_stagingBar);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // Only the pane grid has a stretch factor, so it takes the extra width while the scroll bar,
    // minimap and ruler keep theirs.
    row->addWidget(m_paneGrid, 1);
    row->addWidget(m_sharedBar);
    row->addWidget(m_minimap);
    row->addWidget(m_ruler);
    column->addLayout(row, 1);
    auto* grid = new QHBoxLayout(m_paneGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_paneGrid->setObjectName(QStringLiteral("DiffPaneGrid"));
    m_sharedBar->setObjectName(QStringLiteral("DiffScrollBar"));
    connect(m_scrollSync, &PaneScrollSync::Scrolled, m_minimap, qOverload<>(&QWidget::update));

    connect(m_header, &DiffFileHeader::CommentOnFileRequested, this, &DiffView::StartFileComment);
    connect(m_header, &DiffFileHeader::ViewedChanged, this, &DiffView::SetIsViewed);
    connect(m_stagingBar, &DiffStagingBar::ClearRequested, this, &DiffView::ClearStagingSelection);
    connect(m_stagingBar, &DiffStagingBar::ActionRequested, this, &DiffView::RequestStaging);

    // Runs after the child widgets are made, because it redraws the minimap and the ruler, and
    // before any pane exists, because styling a pane reads the resolved palette.
    ResolveLook();
    connect(&m_resources, &ResourceRegistry::Changed, this, [this] {
        // Taken before the new look is applied, so the comparison below can tell whether the font
        // change altered the line height; 0 stands for no panes.
        const int lineHeight = m_panes.empty() ? 0 : m_panes.front()->LineHeight();
        // The syntax themes differ between light and dark.
        if ((m_resources.Variant() == ThemeVariant::Dark) != m_colouringDark)
            StartTokenizing();
        // Must come before the panes are styled: `ApplyLookToPane` takes the selection colour from
        // `m_palette`.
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
    // A colouring run works in the background and may still be under way, so it is told to stop
    // before the members go away.
    StopTokenizing();
}

void DiffView::SetDiff(FileDiffPtr diff)
{
    // Compares pointers, not contents: a different diff object with equal hunks still resets the
    // state below and rebuilds.
    if (m_diff == diff)
        return;
    m_diff = std::move(diff);
    // Unfolded gaps, the new-comment composer, in-place editing and staging picks all refer to the
    // old diff, so none of them carries over.
    m_expandedGaps.clear();
    m_pendingComposer.reset();
    m_editingId.reset();
    ClearStagingSelection();
    // Another version of the same file keeps its place; another file starts at the top.
    const bool keep = m_lastFilePath.has_value() && m_lastFilePath == m_filePath;
    // Remembers the path this diff was shown under. The test above reads `m_filePath` as it stands
    // now, so when switching files the path has to be set before the diff for the view to start at
    // the top.
    m_lastFilePath = m_filePath;
    ScheduleRebuild(keep);
    StartTokenizing();
}

void DiffView::SetFilePath(const QString& path)
{
    // Only a null string means no path. `QString()` becomes `nullopt`, while an empty but non-null
    // string is stored as a path.
    SetFilePath(path.isNull() ? std::nullopt : std::optional(path));
}

void DiffView::SetFilePath(std::optional<QString> path)
{
    if (m_filePath == path)
        return;
    m_filePath = std::move(path);
    // The path is an input of the colouring run, so a new one colours the diff again; the rows do
    // not change and need only a repaint.
    StartTokenizing();
    RedrawPanes();
}

void DiffView::SetLayout(DiffLayout layout)
{
    if (m_layout == layout)
        return;
    m_layout = layout;
    // Switching layout changes the number of panes, so the scroll position is not kept, unlike
    // with folding or moves.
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
    // The minimap stays hidden without a model even when switched on; `UpdateHeader` applies the
    // same condition once there is one.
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
    // These lines change how rows are painted and the count in the header, not which rows exist,
    // so no rebuild is needed.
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
    // Stored before the header is refreshed and the signal goes out. The header's own
    // `ViewedChanged` leads back here, and a repeat of the same value then stops at the check
    // above.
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
    // Picks made under one mode are not carried into another. The rebuild that follows is needed
    // because the hunk bars and the folding depend on the mode.
    ClearStagingSelection();
    ScheduleRebuild(true);
}

DiffPane* DiffView::PaneFor(const DiffInlineItem& item) const
{
    if (m_panes.empty())
        return nullptr;
    // With two panes a right-side item gets pane 1 and a left-side item pane 0; with one pane both
    // sides get pane 0.
    return m_panes.size() == 2 && item.Side == DiffSide::Right ? m_panes[1] : m_panes[0];
}

void DiffView::RequestCardRelayout()
{
    // Requests made while one is pending share its rebuild. The count goes up with each delivered
    // event, so at 0, 1 and 2 a request is still posted, and at 3 it is dropped, which ends a loop
    // of cards resizing each other.
    if (m_relayoutPending || m_relayoutsInBurst >= MaxRelayoutsInBurst)
        return;
    m_relayoutPending = true;
    QCoreApplication::postEvent(this, new QEvent(CardRelayoutEvent), Qt::LowEventPriority);
}

bool DiffView::event(QEvent* event)
{
    if (event->type() == CardRelayoutEvent) {
        // Cleared before the rebuild, so that a card asking during it can post another event
        // instead of being taken for part of this one.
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
        // The next show event then counts as a new attachment and resolves the look again. The
        // flag also starts out false, so the first show takes the same path.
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

void DiffView::UpdateHeader()
{
    const bool hasModel = m_model != nullptr;
    m_ruler->setVisible(hasModel);
    m_header->setVisible(hasModel);
    m_minimap->setVisible(hasModel && m_showMinimap);
    if (hasModel)
        m_header->Show(HeaderInfo());
}

// Needs a model, since it reads the model's diff without a check; `UpdateHeader` calls it only
// when there is one.
DiffHeaderInfo DiffView::HeaderInfo() const
{
    DiffHeaderInfo info;
    info.Path = m_filePath;
    // The counts describe the rows on screen: between a new `Diff` and its rebuild (a null
    // one included) that is the model's diff, not `m_diff`.
    for (const DiffHunk& hunk : m_model->Diff()->Hunks()) {
        // A hunk with 2 lines on the left and 5 on the right adds 5 to `Added` and 2 to `Removed`.
        info.Added += hunk.Right.Count;
        info.Removed += hunk.Left.Count;
    }
    if (m_moves) {
        // A block moved within this file matches both ends but is counted once, by its `To` end: 4
        // lines moved inside the file add 4, not 8.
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
    // Not the bare `m_canComment`: the header offers commenting only when a host is there to take
    // the comment.
    info.CanComment = CanWrite();
    return info;
}

void DiffView::ResolveLook()
{
    m_palette = DiffPalette::Resolve(m_resources);
    m_minimap->Redraw();
    m_ruler->Redraw();
    // The type is checked before `Family` is asked; a missing key or a value of another type falls
    // back to the application's font family.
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
    // The accent is made translucent, 0x60 being 96 of 255 or about 38% opaque, so that what lies
    // beneath a selection still shows through.
    QColor selection = m_palette->Get(DiffPalette::Key::Accent)->color();
    selection.setAlpha(0x60);
    // A look that lacks the background or text brush leaves the editor with the colour its palette
    // already has.
    editor.SetColors(background ? *background : editor.palette().base(), text ? text->color() : editor.palette().text().color(), selection);
}

void DiffView::RedrawPanes()
{
    for (DiffPane* pane : m_panes)
        pane->Redraw();
}

} // namespace velmor
