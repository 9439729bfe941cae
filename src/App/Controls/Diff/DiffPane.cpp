/*
 * Builds one column of the diff around a RowTextArea and keeps child widgets aligned with its
 * rows. ShowRows installs the row source, ShowCards and ShowHunkActions adopt widgets into the
 * viewport, and LayoutCards places them again after a scroll, a resize or a change of either set.
 * Colours and changed ranges are found through a row's resolved cell, which names a side and a
 * line to look up in the DiffView. LayoutCards does nothing while the view is rebuilding, so it
 * has to run again once the rebuild ends.
 */
#include "App/Controls/Diff/DiffPane.h"

#include "App/Controls/Diff/DiffBackgroundRenderer.h"
#include "App/Controls/Diff/DiffColorizer.h"
#include "App/Controls/Diff/DiffGutterMargin.h"
#include "App/Controls/Diff/DiffLineRanges.h"
#include "App/Controls/Diff/DiffPaneRows.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Diff/HunkActionBar.h"
#include "App/Controls/Diff/InlineCard.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Services/SyntaxHighlighting.h"

#include <algorithm>

namespace velmor {

DiffPane::DiffPane(DiffSide side, DiffView& view, QWidget* parent)
    : QObject(parent)
    , m_side(side)
    , m_view(view)
    , m_editor(new RowTextArea(parent))
    , m_gutter(std::make_unique<DiffGutterMargin>(*this))
    , m_renderer(std::make_unique<DiffBackgroundRenderer>(*this))
    , m_colorizer(std::make_unique<DiffColorizer>(*this))
{
    m_editor->setObjectName(side == DiffSide::Left ? QStringLiteral("Left") : QStringLiteral("Right"));
    m_editor->AddBackgroundRenderer(m_renderer.get());
    m_editor->AddLineTransformer(m_colorizer.get());
    m_editor->InsertLeftMargin(0, m_gutter.get());
    // Cards and bars are placed in viewport coordinates: a scroll shifts the rows beneath them,
    // and a resize changes the card width and the bars' right edge.
    connect(m_editor, &RowTextArea::ScrollOffsetChanged, this, &DiffPane::LayoutCards);
    connect(m_editor, &RowTextArea::ViewportResized, this, &DiffPane::LayoutCards);
}

DiffPane::~DiffPane()
{
    // The editor paints through the renderers this pane owns: it goes first.
    delete m_editor;
}

RowTextArea& DiffPane::Editor() const
{
    return *m_editor;
}

QWidget* DiffPane::Root() const
{
    return m_editor;
}

// False when no rows are set, which makes this the guard to call before anything that dereferences
// m_rows.
bool DiffPane::HasRow(int row) const
{
    return m_rows && row >= 0 && row < m_rows->RowCount();
}

// Does no range check, unlike VisualTop; the caller must know that the row exists.
ResolvedCell DiffPane::Resolve(int row) const
{
    return m_rows->Cell(row);
}

QPoint DiffPane::ScrollOffset() const
{
    return m_editor->ScrollOffset();
}

void DiffPane::SetScrollOffset(QPoint offset)
{
    m_editor->SetScrollOffset(offset);
}

std::optional<int> DiffPane::CardWidth() const
{
    const int width = m_editor->viewport()->width();
    if (width <= 0 || !m_editor->isVisible())
        return std::nullopt;
    // A viewport 400 wide gives cards of 368; one 150 wide gives 160 rather than 118, so the card
    // is cut off instead of squeezed.
    return std::max(width - CardWidthAllowance, CardMinWidth);
}

int DiffPane::LineHeight() const
{
    return m_editor->LineHeight();
}

std::optional<int> DiffPane::VisualTop(int row) const
{
    if (!HasRow(row))
        return std::nullopt;
    return m_editor->VisualTop(row);
}

void DiffPane::ShowRows(std::shared_ptr<const DiffPaneRows> rows)
{
    m_rows = std::move(rows);
    // The text area receives a raw pointer; m_rows holds the share of ownership that keeps the
    // rows alive while they are shown.
    m_editor->ShowRows(m_rows.get());
}

// With cards A and B here and B and C asked for, B stays untouched, A is returned and C is
// adopted.
std::vector<InlineCard*> DiffPane::ShowCards(const std::vector<InlineCard*>& cards)
{
    std::vector<InlineCard*> givenUp;
    std::vector<QPointer<InlineCard>> kept;
    for (const QPointer<InlineCard>& card : m_cards) {
        // Gone, or already taken by the other pane.
        if (!card || card->parentWidget() != m_editor->viewport())
            continue;
        // A card that stays keeps its parent and its signal connection, so it must not go through
        // the adoption loop below, which would connect it a second time.
        if (std::find(cards.begin(), cards.end(), card.data()) != cards.end()) {
            kept.push_back(card);
            continue;
        }
        disconnect(card, &InlineCard::RowsChanged, this, nullptr);
        card->hide();
        // Without a parent the card has no owner in Qt, so whoever takes the returned list must
        // reparent or delete it.
        card->setParent(nullptr);
        givenUp.push_back(card);
    }
    for (InlineCard* card : cards) {
        // `kept` grows as cards are adopted, so a card listed twice is still connected only once.
        if (std::find(kept.begin(), kept.end(), card) != kept.end())
            continue;
        // A card kept across a layout switch or moved between panes leaves its old place.
        card->setParent(m_editor->viewport());
        connect(card, &InlineCard::RowsChanged, this, &DiffPane::OnCardRowsChanged);
        kept.emplace_back(card);
    }
    m_cards = std::move(kept);
    // Qt hides a widget when its parent changes; this pass shows the adopted cards again if rows
    // are reserved for them.
    LayoutCards();
    return givenUp;
}

void DiffPane::ShowHunkActions(const std::vector<HunkActionBar*>& bars)
{
    for (const QPointer<HunkActionBar>& bar : m_hunkBars) {
        // Deferred, because a click on the bar itself may have led here and its handler must be
        // able to finish.
        if (bar)
            bar->deleteLater();
    }
    m_hunkBars.assign(bars.begin(), bars.end());
    for (HunkActionBar* bar : bars)
        bar->setParent(m_editor->viewport());
    LayoutCards();
}

void DiffPane::LayoutCards()
{
    if (m_view.IsRebuilding() || !m_rows || (m_cards.empty() && m_hunkBars.empty()))
        return;
    const int lineHeight = LineHeight();
    const int scrollY = ScrollOffset().y();
    const int viewportHeight = m_editor->viewport()->height();
    for (const QPointer<HunkActionBar>& bar : m_hunkBars) {
        if (!bar)
            continue;
        const int y = HasRow(bar->HeaderRow()) ? m_editor->VisualTop(bar->HeaderRow()) - scrollY : 0;
        // Bars off screen stay hidden (and without buttons until they first come into view).
        if (!HasRow(bar->HeaderRow()) || y + lineHeight <= 0 || y >= viewportHeight) {
            bar->hide();
            continue;
        }
        bar->Fit(lineHeight);
        // Read after Fit, since fitting the bar to the line height can change the size it asks
        // for.
        const QSize desired = bar->sizeHint();
        // Right-aligned: a viewport 500 wide and a bar of 120 give x = 368. In a very narrow pane
        // x stops at 0, so the bar's left end stays reachable.
        bar->setGeometry(std::max(m_editor->viewport()->width() - desired.width() - HunkBarMargin, 0),
                         y + (lineHeight - desired.height()) / 2, desired.width(), desired.height());
        bar->show();
    }
    // The same formula as CardWidth; the two must agree, or cards measured with one width would be
    // shown with another.
    const int width = std::max(m_editor->viewport()->width() - CardWidthAllowance, CardMinWidth);
    for (const QPointer<InlineCard>& card : m_cards) {
        if (!card)
            continue;
        const auto found = m_rows->Cards().constFind(card->Item()->Id);
        if (found == m_rows->Cards().constEnd()) {
            // Its rows are in a fold, or it has none.
            card->hide();
            continue;
        }
        const int y = m_editor->VisualTop(found->First) - scrollY;
        card->SetPlacement(found->Count, lineHeight);
        // Leaves 3 pixels free above and below: 3 rows of 20 give a height of 54. A single row
        // gets the full 20 instead of 14.
        const int height = std::max(lineHeight, found->Count * lineHeight - 6);
        card->setGeometry(CardInset, y + 3, width, height);
        card->show();
    }
}

const std::vector<SyntaxSpan>& DiffPane::SyntaxSpans(int row) const
{
    if (!HasRow(row) || m_rows->Row(row).IsDecoration())
        return *SyntaxHighlighting::EmptySpans();
    const ResolvedCell& cell = m_rows->Cell(row);
    if (cell.Line < 0)
        return *SyntaxHighlighting::EmptySpans();
    // Chosen by the cell's side, not the pane's, because the unified layout shows lines of both
    // sides in one pane.
    return (cell.Side == DiffSide::Right ? m_view.RightSyntax() : m_view.LeftSyntax())[cell.Line];
}

DiffPane::Highlights DiffPane::IntraLineHighlights(int row) const
{
    if (!HasRow(row) || m_rows->Row(row).IsDecoration())
        return {m_side, nullptr};
    const ResolvedCell& cell = m_rows->Cell(row);
    // Moved and unchanged lines get no ranges, nor does any line while the view has no line ranges
    // yet.
    if ((cell.Kind != DiffLineKind::Removed && cell.Kind != DiffLineKind::Added) || !m_view.LineRanges())
        return {cell.Side, nullptr};
    return {cell.Side, m_view.LineRanges()->For(cell.Side, cell.Line)};
}

const QString* DiffPane::MoveNote(int row) const
{
    return HasRow(row) ? m_rows->MoveNote(row) : nullptr;
}

void DiffPane::Redraw()
{
    m_editor->Redraw();
}

void DiffPane::RedrawLines(DiffSide side, int first, int count)
{
    // Done even when no affected row is on screen, so that rows scrolled into view later are laid
    // out with the new colours.
    m_editor->InvalidateLayouts();
    if (!m_rows || m_rows->RowCount() == 0)
        return;
    const int top = m_editor->FirstVisibleRow();
    const int bottom = m_editor->RowAt(m_editor->ScrollOffset().y() + m_editor->viewport()->height());
    for (int row = top; row <= bottom; ++row) {
        const ResolvedCell& cell = m_rows->Cell(row);
        if (cell.Side == side && cell.Line >= first && cell.Line < first + count && !m_rows->Row(row).IsDecoration()) {
            m_editor->viewport()->update();
            return;
        }
    }
}

void DiffPane::OnCardRowsChanged()
{
    // How many rows a card gets is decided in the display model, not in the pane, so the view has
    // to make the room.
    m_view.RequestCardRelayout();
}

} // namespace velmor
