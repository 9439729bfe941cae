/*
 * Paints what surrounds a pane's text: the colour bands behind the rows, and the gutter with line
 * numbers and markers. Both painters keep no row data and ask the pane for the key and marker of
 * each row as they draw it, so they follow a new model without being told. `Measure` has to run
 * before `PaintMargin`, which takes its font and metrics from it.
 */
#include "App/Controls/Merge/MergePaneDrawing.h"

#include "App/Controls/Text/RowTextArea.h"

#include <QFontMetricsF>
#include <QScrollBar>

namespace velmor {

void MergePane::Renderer::DrawBackground(QPainter& painter, const RowTextArea&, int row, const QRectF& rowRect)
{
    if (const QBrush* band = m_pane.TryBrush(m_pane.Background(row)))
        painter.fillRect(rowRect, *band);
}

void MergePane::Gutter::Measure(const RowTextArea& area)
{
    m_numbers.Measure(area.TextFont());
}

// Rows past the end of the model are skipped, so `lastRow` may be larger than the last row.
void MergePane::Gutter::PaintMargin(QPainter& painter, const RowTextArea& area, int firstRow, int lastRow)
{
    const MergeDisplayModelPtr& model = m_pane.Model();
    if (!model)
        return;
    const int count = static_cast<int>(model->Rows().size());
    const int scrollY = area.ScrollOffset().y();
    const int lineHeight = area.LineHeight();
    // Centres the text in the line: with a line height of 20, ascent 12 and descent 4, the
    // baseline lies at (20 - 16) / 2 + 12 = 14.
    const double baseline = (lineHeight - m_numbers.Ascent() - m_numbers.Descent()) / 2 + m_numbers.Ascent();
    painter.setFont(m_numbers.Font());
    const QFontMetricsF metrics(m_numbers.Font());
    for (int row = firstRow; row <= lastRow && row < count; ++row) {
        const double top = area.VisualTop(row) - scrollY;
        // The same key as in the renderer, so the band continues from the gutter into the text
        // without a break.
        if (const QBrush* band = m_pane.TryBrush(m_pane.Background(row)))
            painter.fillRect(QRectF(0, top, Width, lineHeight), *band);
        const MarkerFace marker = m_pane.Marker(row);
        const QBrush* brush = m_pane.TryBrush(marker.BrushKey);
        painter.setPen(brush ? brush->color() : QColor::fromRgba(MissingMarkerRgba));
        const MergeRow& shown = model->Rows()[static_cast<size_t>(row)];
        // Lines are counted from 0 and drawn from 1; a negative line gets no number.
        const int line = shown.Cell(m_pane.Column()).Line;
        if (shown.Kind == MergeRowKind::Lines && line >= 0) {
            double width = 0;
            const QString& number = m_numbers.Format(line + 1, width);
            // Right-aligned: a number 18 pixels wide starts at 38 - 18 = 20.
            painter.drawText(QPointF(NumberRight - width, top + baseline), number);
        }
        if (!marker.Glyph.isEmpty()) {
            const double width = metrics.horizontalAdvance(marker.Glyph);
            // A glyph 10 pixels wide starts at 44 + (16 - 10) / 2 = 47.
            painter.drawText(QPointF(MarkerLeft + (MarkerWidth - width) / 2, top + baseline), marker.Glyph);
        }
    }
}

} // namespace velmor
