/*
 * Paints the gutter beside a diff pane's text and turns presses and drags on it into line
 * selections, staging picks, jumps and comments. Measure has to run before painting, because it
 * stores the font, sign widths and column geometry that the painting and the hit tests read.
 * PaintMargin walks the visible rows, Face gathers the state of a row into one value and PaintRow
 * draws that value. MarginPress starts at most one gesture, a pick or a selection drag, MarginMove
 * extends it and MarginRelease ends it. The diff held since the press lets the later steps notice
 * that another one has replaced it.
 */
#include "App/Controls/Diff/DiffGutterMargin.h"

#include "App/Controls/Diff/DiffPalette.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffPaneRows.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Text/RowTextArea.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainterPath>

#include <algorithm>

namespace velmor {
namespace {

// Indexed by the result of SignIndex, with one width per entry in m_signAdvance, so a new sign
// needs a change in all three.
const QString SignTexts[] = {QStringLiteral("\u2212"), QStringLiteral("+"), QStringLiteral("\u21B7")};
const QString PlusText = QStringLiteral("+");

// The sign of a kind: 0 removed, 1 added, 2 moved, -1 none.
int SignIndex(DiffLineKind kind)
{
    switch (kind) {
    case DiffLineKind::Removed: return 0;
    case DiffLineKind::Added: return 1;
    case DiffLineKind::Moved: return 2;
    default: return -1;
    }
}

// Decides what can be picked: a kind given a sign in SignIndex also gets a pick box and starts
// picking when pressed in staging mode.
bool IsChange(DiffLineKind kind)
{
    return SignIndex(kind) >= 0;
}

} // namespace

DiffGutterMargin::DiffGutterMargin(DiffPane& pane)
    : m_pane(pane)
{
}

void DiffGutterMargin::Measure(const RowTextArea& area)
{
    // Comes first, since the sign widths below are taken from the font that this call sets up.
    m_numbers.Measure(area.TextFont());
    const QFontMetricsF metrics(m_numbers.Font());
    for (size_t sign = 0; sign < m_signAdvance.size(); ++sign)
        m_signAdvance[sign] = metrics.horizontalAdvance(SignTexts[sign]);
    m_plusAdvance = metrics.horizontalAdvance(PlusText);

    const DiffPaneRows* rows = m_pane.Rows();
    int largest = 0;
    // The view's layout serves only while there are no rows. Otherwise the rows' own model
    // decides, so that the columns match the rows being painted.
    DiffLayout layout = m_pane.View().Layout();
    if (rows) {
        const FileDiff& diff = *rows->Model()->Diff();
        // Numbers are shown from one, so a side's line count is also its largest number. With 98
        // lines left and 1204 right, 1204 is passed on for both columns.
        largest = static_cast<int>(std::max(diff.Left()->Lines().size(), diff.Right()->Lines().size()));
        layout = rows->Model()->Layout();
    }
    m_geometry = GutterGeometry::Measure(m_numbers.DigitAdvance(0), largest, rows != nullptr, layout, m_pane.View().StagingMode());
}

int DiffGutterMargin::HoverRow() const
{
    // The stored row is checked at each read, because the rows and the right to comment can change
    // while the pointer rests.
    if (m_hoverRow < 0 || !m_pane.View().CanWrite() || !m_pane.HasRow(m_hoverRow))
        return -1;
    const DisplayRow& row = m_pane.Rows()->Row(m_hoverRow);
    return row.IsDecoration() || row.IsThread() ? -1 : m_hoverRow;
}

void DiffGutterMargin::RefreshSinceReview() const
{
    const LineSetPtr& lines = m_pane.View().SinceReviewLines();
    const FileDiffPtr diff = m_pane.Rows() ? m_pane.Rows()->Model()->Diff() : nullptr;
    // Compares pointers, not contents, so asking once per row stays cheap. Holding both objects
    // also keeps their addresses from being reused by a new set or diff, which would look
    // unchanged here.
    if (lines == m_sinceReviewSource && diff == m_sinceReviewDiff)
        return;
    m_sinceReviewSource = lines;
    m_sinceReviewDiff = diff;
    if (lines && diff)
        m_sinceReview.Assign(*lines, static_cast<int>(diff->Right()->Lines().size()));
    else
        m_sinceReview.Reset(0);
}

bool DiffGutterMargin::HasSinceReviewBar(int row) const
{
    if (!m_pane.HasRow(row))
        return false;
    // PaintMargin has already done this when painting, but Face and this method can also be called
    // on their own.
    RefreshSinceReview();
    if (m_sinceReview.LineCount() == 0 || m_pane.Rows()->Row(row).IsDecoration())
        return false;
    const ResolvedCell& cell = m_pane.Rows()->Cell(row);
    return cell.Side == DiffSide::Right && cell.Kind != DiffLineKind::Unchanged && m_sinceReview.Has(cell.Line);
}

int DiffGutterMargin::RowAt(double y) const
{
    const RowTextArea& editor = m_pane.Editor();
    if (!m_pane.Rows() || editor.RowCount() == 0)
        return -1;
    // A drag beyond the edge keeps hitting the outermost row in view: in a viewport 600 high, y =
    // -15 becomes 0 and y = 900 becomes 599. The inner max keeps the upper bound from falling
    // below the lower one at height 0, which std::clamp does not allow.
    const double clamped = std::clamp(y, 0.0, static_cast<double>(std::max(0, editor.viewport()->height() - 1)));
    return editor.RowAt(static_cast<int>(clamped) + editor.ScrollOffset().y());
}

std::optional<DiffGutterMargin::LineHit> DiffGutterMargin::LineAt(double y) const
{
    if (!m_pane.View().Model())
        return std::nullopt;
    const int row = RowAt(y);
    if (!m_pane.HasRow(row))
        return std::nullopt;
    const DisplayRow& display = m_pane.Rows()->Row(row);
    if (display.IsDecoration() || display.IsThread())
        return std::nullopt;
    const ResolvedCell& cell = m_pane.Rows()->Cell(row);
    if (cell.Line < 0)
        return std::nullopt;
    return LineHit{cell.Side, cell.Line, cell.Kind};
}

GutterRowFace DiffGutterMargin::Face(int row) const
{
    const DiffPaneRows& rows = *m_pane.Rows();
    const DisplayRow& display = rows.Row(row);
    const ResolvedCell& cell = rows.Cell(row);
    GutterRowFace face;
    face.Kind = rows.EffectiveKind(row);
    face.Decoration = display.IsDecoration();
    if (face.Decoration)
        return face;
    // Two columns show the old and the new number of the same row. With one column only the cell
    // this pane resolves to counts, and PaintRow does not read the second entry.
    if (m_geometry.Columns == 2)
        face.Numbers = {display.Left, display.Right};
    else
        face.Numbers[0] = {cell.Kind, cell.Line};
    face.SignKind = cell.Kind;
    if (m_geometry.Pick > 0 && cell.Line >= 0 && IsChange(cell.Kind))
        face.PickBox = m_pane.View().IsPicked(cell.Side, cell.Line) ? GutterRowFace::Box::Checked : GutterRowFace::Box::Empty;
    face.SinceReviewBar = HasSinceReviewBar(row);
    face.AddButton = row == HoverRow();
    // The button starts at 4 and is up to 16 wide, the dot covers 5 to 11, so both on one row
    // would overlap.
    if (!face.AddButton)
        face.Marker = rows.RowItem(row);
    return face;
}

void DiffGutterMargin::PaintMargin(QPainter& painter, const RowTextArea& area, int firstRow, int lastRow)
{
    const DiffPaneRows* rows = m_pane.Rows();
    if (!rows || !m_pane.View().Model())
        return;
    RefreshSinceReview();
    painter.setFont(m_numbers.Font());
    painter.setRenderHint(QPainter::Antialiasing);
    const int scrollY = area.ScrollOffset().y();
    // The filler hatch scrolls with the rows, as in the text beside it.
    painter.setBrushOrigin(QPointF(0, -scrollY));
    const double height = area.LineHeight();
    // Cut to the rows that exist, because Face reads the row without checking it.
    const int last = std::min(lastRow, rows->RowCount() - 1);
    for (int row = std::max(firstRow, 0); row <= last; ++row)
        PaintRow(painter, row, area.VisualTop(row) - scrollY, height);
}

void DiffGutterMargin::PaintRow(QPainter& painter, int row, double y, double height)
{
    const DiffPalette& palette = m_pane.View().Palette();
    const GutterRowFace face = Face(row);
    const double signLeft = m_geometry.SignLeft();
    // Backgrounds go first, as the rest is drawn over them. They follow the row's effective kind,
    // while the sign and the numbers follow the kinds of their cells.
    if (const QBrush* brush = palette.GutterBackground(face.Kind))
        painter.fillRect(QRectF(0, y, signLeft, height), *brush);
    if (const QBrush* brush = palette.LineBackground(face.Kind))
        painter.fillRect(QRectF(signLeft, y, GutterGeometry::SignWidth, height), *brush);
    if (face.Decoration)
        return;
    if (face.PickBox != GutterRowFace::Box::None)
        PaintBox(painter, y, height, face.PickBox == GutterRowFace::Box::Checked);
    if (face.SinceReviewBar)
        painter.fillRect(QRectF(0, y, BarWidth, height), *palette.Get(DiffPalette::Key::SinceReview));
    if (face.AddButton) {
        PaintAddButton(painter, y, height);
    } else if (face.Marker) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.Marker(face.Marker));
        // Centred on the row: with y = 40 and a height of 20 the dot runs from 47 to 53.
        painter.drawEllipse(QRectF(DotLeft, y + height / 2 - DotSize / 2, DotSize, DotSize));
    }
    // Shared by the numbers and the sign, so that they stand on one line.
    const double baseline = y + m_numbers.Ascent();
    for (int column = 0; column < m_geometry.Columns; ++column)
        PaintNumber(painter, face.Numbers[static_cast<size_t>(column)], m_geometry.NumberRight(column), baseline);
    const int sign = SignIndex(face.SignKind);
    if (sign >= 0) {
        painter.setPen(QPen(palette.NumberForeground(face.SignKind), 1));
        painter.drawText(QPointF(signLeft + (GutterGeometry::SignWidth - m_signAdvance[static_cast<size_t>(sign)]) / 2, baseline),
                         SignTexts[sign]);
    }
}

void DiffGutterMargin::PaintNumber(QPainter& painter, const DisplayCell& cell, double right, double baseline)
{
    if (cell.Line < 0)
        return;
    double width = 0;
    const QString& number = m_numbers.Format(cell.Line + 1, width);
    painter.setPen(QPen(m_pane.View().Palette().NumberForeground(cell.Kind), 1));
    painter.drawText(QPointF(right - GutterGeometry::NumberInset - width, baseline), number);
}

void DiffGutterMargin::PaintBox(QPainter& painter, double y, double height, bool checked) const
{
    const DiffPalette& palette = m_pane.View().Palette();
    const QRectF box(BoxLeft, y + (height - BoxSize) / 2, BoxSize, BoxSize);
    if (checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*palette.Get(DiffPalette::Key::Accent));
        painter.drawRoundedRect(box, 2.5, 2.5);
        QPen pen(*palette.Get(DiffPalette::Key::OnAccent), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The mark's points are fixed offsets within a box of 12 and do not scale with BoxSize.
        const QPointF mark[] = {box.topLeft() + QPointF(2.8, 6.2), box.topLeft() + QPointF(5.1, 8.6), box.topLeft() + QPointF(9.4, 3.6)};
        painter.drawPolyline(mark, 3);
        return;
    }
    painter.setPen(QPen(palette.NumberForeground(DiffLineKind::Unchanged), 1));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width, so that the outline stays within the 12 pixels the checked
    // box fills.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
}

void DiffGutterMargin::PaintAddButton(QPainter& painter, double y, double height) const
{
    const DiffPalette& palette = m_pane.View().Palette();
    // Leaves a pixel free above and below on low rows: a height of 14 gives 12, a height of 30
    // gives the maximum of 16.
    const double side = std::min(AddMaxSize, height - 2);
    const QRectF button(AddLeft, y + (height - side) / 2, side, side);
    const QBrush& accent = *palette.Get(DiffPalette::Key::CommentAccent);
    const QBrush* fill = palette.Get(DiffPalette::Key::FoldBackground);
    painter.setPen(QPen(accent, 1));
    painter.setBrush(fill ? *fill : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(button, 3, 3);
    // Centres the text's ascent and descent in the button: with side 16, ascent 11 and descent 3
    // the baseline lies 12 below the top, leaving 1 free at either end.
    painter.drawText(QPointF(button.left() + (side - m_plusAdvance) / 2, button.top() + (side + m_numbers.Ascent() - m_numbers.Descent()) / 2), PlusText);
}

bool DiffGutterMargin::MarginPress(QMouseEvent* event, QPointF at)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const std::optional<LineHit> hit = LineAt(at.y());
    if (!hit)
        return false;
    DiffView& view = m_pane.View();
    // On the sign of a moved line: a jump to the block's other end, when the control takes it.
    if (hit->Kind == DiffLineKind::Moved && at.x() >= m_geometry.SignLeft() && view.RequestMoveTarget(hit->Side, hit->Line))
        return true;
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    // Only changed lines are picked. An unchanged line pressed in staging mode falls through to
    // the selection below.
    if (m_geometry.Pick > 0 && IsChange(hit->Kind)) {
        view.StartPicking(m_pane, RowAt(at.y()), shift);
        m_picking = true;
        m_dragDiff = view.Diff();
        return true;
    }
    const int anchor = shift && m_selection && m_selection->Side == hit->Side ? m_selection->Anchor : hit->Line;
    m_selection = Selection{hit->Side, anchor, hit->Line};
    m_dragging = true;
    m_dragDiff = view.Diff();
    view.SelectLines(m_pane, hit->Side, anchor, hit->Line);
    return true;
}

void DiffGutterMargin::MarginMove(QMouseEvent* event, QPointF at, bool over)
{
    Q_UNUSED(event);
    // Stands before the early return because the hover follows the pointer without a gesture too.
    // LineAt keeps folds, card rows and fillers from becoming the hover row.
    SetHoverRow(over && LineAt(at.y()) ? RowAt(at.y()) : -1);
    if (!m_picking && !m_dragging)
        return;
    DiffView& view = m_pane.View();
    if (m_dragDiff != view.Diff()) {
        // Another diff came during the drag: its lines are not the ones dragged over.
        EndGestures();
        // EndGestures keeps the selection, so it is dropped here, or a later Shift press would
        // extend from an anchor in the old diff.
        m_selection.reset();
        return;
    }
    if (m_picking) {
        view.PickTo(m_pane, RowAt(at.y()));
        return;
    }
    const std::optional<LineHit> hit = LineAt(at.y());
    // Lines of the other side do not extend the selection, and moves within one line cause no new
    // call. Dragging upwards leaves the anchor larger than the current line.
    if (m_selection && hit && hit->Side == m_selection->Side && hit->Line != m_selection->Current) {
        m_selection->Current = hit->Line;
        view.SelectLines(m_pane, m_selection->Side, m_selection->Anchor, m_selection->Current);
    }
}

void DiffGutterMargin::MarginRelease(QMouseEvent* event, QPointF at)
{
    Q_UNUSED(event);
    Q_UNUSED(at);
    DiffView& view = m_pane.View();
    // Worked out before EndGestures, which clears the flag and the diff it reads. A press released
    // without moving counts too and comments on a single line.
    const bool commented = m_dragging && m_selection && m_dragDiff == view.Diff();
    EndGestures();
    if (commented)
        view.StartComment(m_selection->Side, m_selection->Anchor, m_selection->Current);
}

void DiffGutterMargin::MarginLeft()
{
    SetHoverRow(-1);
}

void DiffGutterMargin::MarginCaptureLost()
{
    EndGestures();
}

// Leaves m_selection alone: MarginRelease still reads it afterwards and a Shift press extends it.
void DiffGutterMargin::EndGestures()
{
    m_dragging = false;
    m_picking = false;
    m_dragDiff.reset();
}

void DiffGutterMargin::SetHoverRow(int row)
{
    if (m_hoverRow == row)
        return;
    m_hoverRow = row;
    RowTextArea& editor = m_pane.Editor();
    // Asks HoverRow() instead of using the row, so the hand appears only where an add button
    // would.
    editor.MarginWidget()->setCursor(HoverRow() >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    editor.RedrawMargins();
}

} // namespace velmor
