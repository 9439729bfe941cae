/*
 * Paints what lies under a diff row's text in up to three layers, from the bottom up: the row's
 * own brush, the chip with a move note, and the changed character ranges. DrawBackground is the
 * way in: it checks the row against the pane's current rows and hands the same rectangle to the
 * two helpers. A layer is left out when the rows or the palette have nothing for it. Both helpers
 * save the painter before changing its pen, brush or hints, and restore it at their end.
 */
#include "App/Controls/Diff/DiffBackgroundRenderer.h"

#include "App/Controls/Diff/DiffPalette.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffPaneRows.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Text/RowTextArea.h"

#include <QFontMetricsF>

#include <algorithm>

namespace velmor {

void DiffBackgroundRenderer::DrawBackground(QPainter& painter, const RowTextArea& area, int row, const QRectF& rowRect)
{
    const DiffPaneRows* rows = m_pane.Rows();
    if (!rows || row >= rows->RowCount())
        return;
    const DiffPalette& palette = m_pane.View().Palette();
    if (const QBrush* brush = palette.LineBackground(rows->EffectiveKind(row))) {
        // The hatch is tied to the document, so that it moves with the text.
        painter.setBrushOrigin(-QPointF(area.ScrollOffset()));
        painter.fillRect(rowRect, *brush);
    }
    if (const QString* note = rows->MoveNote(row))
        DrawChip(painter, *note, rowRect);
    DrawRanges(painter, area, row, rowRect);
}

void DiffBackgroundRenderer::DrawChip(QPainter& painter, const QString& note, const QRectF& rowRect) const
{
    const DiffPalette& palette = m_pane.View().Palette();
    QFont font(m_pane.View().UiFontFamily());
    font.setPixelSize(ChipFontPixels);
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(note);
    // The chip is the font's height plus 2, but leaves at least a pixel free above and below: with
    // a row 20 high and a font 13 high it is 15 high and starts 2.5 below the row's top.
    const double height = std::min(rowRect.height() - 2, metrics.height() + 2);
    // Placed from the right: in a row 400 wide, a note 60 wide gives x = 400 - 60 - 12 - 8 = 320
    // and a width of 72, so it ends 8 before the edge. This counts on a row rectangle that starts
    // at x 0.
    const QRectF chip(rowRect.width() - textWidth - 2 * ChipPadding - ChipMargin, rowRect.top() + (rowRect.height() - height) / 2,
                      textWidth + 2 * ChipPadding, height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (const QBrush* fill = palette.Get(DiffPalette::Key::MovedChipBackground)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*fill);
        painter.drawRoundedRect(chip, 4, 4);
    }
    painter.setFont(font);
    painter.setPen(QPen(*palette.Get(DiffPalette::Key::MovedChipForeground), 1));
    painter.drawText(chip.adjusted(ChipPadding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, note);
    painter.restore();
}

void DiffBackgroundRenderer::DrawRanges(QPainter& painter, const RowTextArea& area, int row, const QRectF& rowRect) const
{
    const DiffPane::Highlights highlights = m_pane.IntraLineHighlights(row);
    if (!highlights.Ranges || highlights.Ranges->empty())
        return;
    const DiffPalette& palette = m_pane.View().Palette();
    const QBrush* brush = palette.Get(highlights.Side == DiffSide::Right ? DiffPalette::Key::AddedHighlight : DiffPalette::Key::RemovedHighlight);
    if (!brush)
        return;
    const int length = area.RowLength(row);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(*brush);
    for (const CharRange& range : *highlights.Ranges) {
        // Ranges past the text are clipped to it.
        const int start = std::clamp(range.Start, 0, length);
        // The length is limited to what is left after the start: with 10 characters, a range at 8
        // of length 5 ends at 10, and one at 12 becomes empty and is skipped.
        const int end = start + std::clamp(range.Length, 0, length - start);
        if (end <= start)
            continue;
        // A change inside one character (its accent alone) marks all of it; the range
        // itself would have no width where the text is laid out.
        const auto [from, to] = area.WholeCharacters(row, start, end);
        const double left = area.ColumnX(row, from);
        const double right = area.ColumnX(row, to);
        painter.drawRoundedRect(QRectF(left, rowRect.top(), right - left, rowRect.height()), 2, 2);
    }
    painter.restore();
}

} // namespace velmor
