// Painting a RowTextArea: the exposed rows' backgrounds, selection, text, line ends and
// caret, and the margins.
#include "App/Controls/Text/RowTextArea.h"

#include "App/Controls/Text/IBackgroundRenderer.h"
#include "App/Controls/Text/ILeftMargin.h"
#include "App/Controls/Text/IRowSource.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLine>

namespace velmor {

namespace {

// The mark drawn after a row for its line end while whitespace is shown; a line without
// an end (the last of a file without a final line break) gets none.
QString LineEndMark(LineEnding ending)
{
    switch (ending) {
    case LineEnding::LineFeed:
        return QStringLiteral("LF");
    case LineEnding::CarriageReturnLineFeed:
        return QStringLiteral("CRLF");
    case LineEnding::CarriageReturn:
        return QStringLiteral("CR");
    case LineEnding::None:
        break;
    }
    return {};
}

} // namespace

void RowTextArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    painter.fillRect(exposed, m_background);
    const int count = RowCount();
    if (count == 0)
        return;
    const int scrollY = verticalScrollBar()->value();
    const int first = RowAt(scrollY + exposed.top());
    const int last = RowAt(scrollY + exposed.bottom());
    const double width = viewport()->width();
    const bool caretShown = hasFocus() && !HasSelection() && m_caretOn;
    painter.setPen(m_textColor);
    for (int row = first; row <= last; ++row) {
        const QRectF rowRect(0, VisualTop(row) - scrollY, width, m_lineHeight);
        const RowLayout& laidOut = LaidOut(row);
        for (IBackgroundRenderer* renderer : m_renderers)
            renderer->DrawBackground(painter, *this, row, rowRect);
        if (HasSelection())
            PaintSelection(painter, row, rowRect);
        painter.setPen(m_textColor);
        laidOut.Layout->draw(&painter, QPointF(TextX() + laidOut.Start * m_charWidth, rowRect.top()));
        if (m_showWhitespace)
            PaintLineEnd(painter, row, laidOut, rowRect);
        if (caretShown && row == m_caret.Row)
            painter.fillRect(QRectF(ColumnX(row, m_caret.Column), rowRect.top(), 1, m_lineHeight), m_textColor);
    }
    // Widening the range may show a scroll bar, which resizes the viewport: not while painting.
    if (m_rangesStale)
        QMetaObject::invokeMethod(this, [this] { if (m_rangesStale) UpdateScrollRanges(); }, Qt::QueuedConnection);
}

void RowTextArea::PaintLineEnd(QPainter& painter, int row, const RowLayout& laidOut, const QRectF& rowRect) const
{
    const QString mark = LineEndMark(m_source->RowEnding(row));
    // A long row laid out a slice at a time shows its end only with its last slice.
    if (mark.isEmpty() || laidOut.Start + laidOut.Layout->text().size() < laidOut.Length)
        return;
    const double textWidth = laidOut.Layout->lineCount() > 0 ? laidOut.Layout->lineAt(0).naturalTextWidth() : 0;
    const double x = TextX() + laidOut.Start * m_charWidth + textWidth + m_charWidth / 2;
    QColor color = m_textColor;
    color.setAlphaF(LineEndMarkOpacity);
    painter.save();
    painter.setFont(m_markFont);
    painter.setPen(color);
    painter.drawText(QRectF(x, rowRect.top(), rowRect.width(), rowRect.height()), Qt::AlignLeft | Qt::AlignVCenter, mark);
    painter.restore();
}

void RowTextArea::PaintSelection(QPainter& painter, int row, const QRectF& rowRect) const
{
    const RowPosition start = std::min(m_anchor, m_caret);
    const RowPosition end = std::max(m_anchor, m_caret);
    if (row < start.Row || row > end.Row)
        return;
    const double left = row == start.Row ? ColumnX(row, start.Column) : TextX();
    // A selection that goes on past this row covers the rest of it.
    const double right = row == end.Row ? ColumnX(row, end.Column) : rowRect.right();
    if (right > left)
        painter.fillRect(QRectF(left, rowRect.top(), right - left, rowRect.height()), m_selectionColor);
}

void RowTextArea::PaintMargins(QPainter& painter, int firstRow, int lastRow)
{
    int x = 0;
    for (ILeftMargin* margin : m_margins) {
        const int width = margin->MarginWidth();
        painter.save();
        painter.translate(x, 0);
        painter.setClipRect(QRect(0, 0, width, viewport()->height()));
        margin->PaintMargin(painter, *this, firstRow, lastRow);
        painter.restore();
        x += width;
    }
}

} // namespace velmor
