// The user's hand on a RowTextArea: selection by mouse and keys, word and row clicks,
// scrolling while dragging past an edge, the caret's blink and copying.
#include "App/Controls/Text/RowTextArea.h"

#include "App/Controls/Text/IRowSource.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace velmor {

namespace {

// Whether a caret at `column` would stand between the two halves of a surrogate pair.
bool SplitsPair(const QString& text, int column)
{
    // For a pair at columns 0 and 1 only column 1 splits it; the ends of the text never do.
    return column > 0 && column < text.size() && text[column].isLowSurrogate() && text[column - 1].isHighSurrogate();
}

} // namespace

void RowTextArea::Select(RowPosition anchor, RowPosition caret)
{
    // The old rows are read before they are overwritten, so that the repaint covers both
    // selections: going from rows 3-5 to rows 5-9 repaints 3-9, which also erases the old
    // highlight and caret.
    const int before = std::min(m_anchor.Row, m_caret.Row);
    const int beforeEnd = std::max(m_anchor.Row, m_caret.Row);
    m_anchor = anchor;
    m_caret = caret;
    UpdateRows(std::min(before, std::min(anchor.Row, caret.Row)), std::max(beforeEnd, std::max(anchor.Row, caret.Row)));
    // Asked only while assistive technology is active, because `cursorPosition()` walks all rows
    // to find the offset.
    if (QAccessible::isActive()) {
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(this); accessible && accessible->textInterface()) {
            QAccessibleTextCursorEvent moved(this, accessible->textInterface()->cursorPosition());
            QAccessible::updateAccessibility(&moved);
        }
    }
}

QString RowTextArea::SelectedText() const
{
    if (!HasSelection() || !m_source)
        return {};
    // Positions compare by row, then column, so a selection dragged upward is put in text order
    // here.
    const RowPosition start = std::min(m_anchor, m_caret);
    const RowPosition end = std::max(m_anchor, m_caret);
    QString text;
    for (int row = start.Row; row <= end.Row && row < m_source->RowCount(); ++row) {
        const QString rowText = m_source->RowText(row);
        // Columns are held to the row's length. From row 0 column 1 to row 1 column 0 of "ab" and
        // "cd" this gives "b" and a line feed.
        const int from = row == start.Row ? std::min(start.Column, static_cast<int>(rowText.size())) : 0;
        const int to = row == end.Row ? std::min(end.Column, static_cast<int>(rowText.size())) : static_cast<int>(rowText.size());
        if (row > start.Row)
            text += QLatin1Char('\n');
        text += rowText.mid(from, std::max(0, to - from));
    }
    return text;
}

int RowTextArea::TextLength(int row) const
{
    return m_source && row >= 0 && row < m_source->RowCount() ? static_cast<int>(m_source->RowText(row).size()) : 0;
}

void RowTextArea::Copy() const
{
    if (HasSelection())
        QGuiApplication::clipboard()->setText(SelectedText());
}

void RowTextArea::EnsureCaretVisible()
{
    QScrollBar& vertical = *verticalScrollBar();
    // A row above the view is brought to its top edge, one below to its bottom edge. With 16 pixel
    // rows and a viewport 400 high, row 30 ends at 496, so the view moves from 0 to 96.
    const int top = VisualTop(m_caret.Row);
    if (top < vertical.value())
        vertical.setValue(top);
    else if (top + m_lineHeight > vertical.value() + viewport()->height())
        vertical.setValue(top + m_lineHeight - viewport()->height());
    // This x is relative to the viewport and includes the present scroll, so the overshoot is
    // added to the scroll value. Rounding goes away from the view, so that no fraction of a pixel
    // stays hidden.
    const double x = ColumnX(m_caret.Row, m_caret.Column);
    QScrollBar& horizontal = *horizontalScrollBar();
    if (x < TextPadding)
        horizontal.setValue(horizontal.value() + static_cast<int>(std::floor(x - TextPadding)));
    else if (x > viewport()->width() - TextPadding)
        horizontal.setValue(horizontal.value() + static_cast<int>(std::ceil(x - (viewport()->width() - TextPadding))));
}

RowTextArea::RowSpan RowTextArea::SelectionRows() const
{
    if (!HasSelection())
        return {m_caret.Row, m_caret.Row};
    const RowPosition start = std::min(m_anchor, m_caret);
    const RowPosition end = std::max(m_anchor, m_caret);
    // From row 2 column 0 to row 5 column 0 covers rows 2 to 4.
    return {start.Row, end.Column == 0 && end.Row > start.Row ? end.Row - 1 : end.Row};
}

bool RowTextArea::PressTaken(QMouseEvent* event)
{
    // Without rows there is no row to report and the handler is not called. A press it takes is
    // accepted, and the callers then leave selection alone.
    const int row = RowAt(event->position().toPoint().y() + verticalScrollBar()->value());
    if (!m_pressHandler || RowCount() == 0 || !m_pressHandler(event, row))
        return false;
    event->accept();
    return true;
}

void RowTextArea::mousePressEvent(QMouseEvent* event)
{
    // `PressTaken` comes first in the condition, so the handler also sees buttons other than the
    // left one.
    if (PressTaken(event) || event->button() != Qt::LeftButton || RowCount() == 0)
        return;
    const QPoint point = event->position().toPoint();
    const int row = RowAt(point.y() + verticalScrollBar()->value());
    RestartBlink();
    // Counts as a third click when it comes within the double-click interval of the last
    // double-click and less than the drag distance from it.
    if (m_sinceDoubleClick.isValid() && m_sinceDoubleClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        (point - m_doubleClickPoint).manhattanLength() < QGuiApplication::styleHints()->startDragDistance()) {
        // The third click: the whole row with its line end, when a row follows.
        m_sinceDoubleClick.invalidate();
        Select({row, 0}, row + 1 < RowCount() ? RowPosition{row + 1, 0} : RowPosition{row, TextLength(row)});
        // Returns without setting `m_selecting`, so a small move before the release does not
        // replace the row selection.
        return;
    }
    const RowPosition at = PositionAt(point);
    // Shift keeps the old anchor and extends the selection to the press; otherwise both ends meet
    // here and a drag pulls the caret away.
    Select(event->modifiers().testFlag(Qt::ShiftModifier) ? m_anchor : at, at);
    m_selecting = true;
    m_dragPoint = point;
}

void RowTextArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (PressTaken(event) || event->button() != Qt::LeftButton || RowCount() == 0)
        return;
    const QPoint point = event->position().toPoint();
    SelectWordAt(point);
    // A move with the button still held must not replace the word with a drag selection.
    m_selecting = false;
    m_sinceDoubleClick.start();
    m_doubleClickPoint = point;
}

void RowTextArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selecting || !event->buttons().testFlag(Qt::LeftButton))
        return;
    m_dragPoint = event->position().toPoint();
    Select(m_anchor, PositionAt(m_dragPoint));
    const bool outside = m_dragPoint.y() < 0 || m_dragPoint.y() >= viewport()->height() || m_dragPoint.x() < 0 || m_dragPoint.x() >= viewport()->width();
    // The timer is started only when idle: starting it again on every move would restart its
    // interval and put off the next step as long as the pointer moves.
    if (outside && !m_dragScroll.isActive())
        m_dragScroll.start();
    else if (!outside)
        m_dragScroll.stop();
}

void RowTextArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_selecting = false;
        m_dragScroll.stop();
    }
}

void RowTextArea::DragScroll()
{
    // Stops a timer left running after the selection has ended by another way, such as new clicks.
    if (!m_selecting) {
        m_dragScroll.stop();
        return;
    }
    // A row (or a few characters) a step, toward the pointer.
    if (m_dragPoint.y() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - m_lineHeight);
    else if (m_dragPoint.y() >= viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + m_lineHeight);
    if (m_dragPoint.x() < 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - horizontalScrollBar()->singleStep());
    else if (m_dragPoint.x() >= viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + horizontalScrollBar()->singleStep());
    // The pointer is outside, so the nearest point inside is used, after the scrolling, to select
    // up to what now shows at the edge. The inner `max` keeps the clamp's bounds in order for a
    // viewport of no size.
    const QPoint inside(std::clamp(m_dragPoint.x(), 0, std::max(0, viewport()->width() - 1)), std::clamp(m_dragPoint.y(), 0, std::max(0, viewport()->height() - 1)));
    Select(m_anchor, PositionAt(inside));
}

RowPosition RowTextArea::CharacterAt(QPoint viewportPoint) const
{
    const int row = RowAt(viewportPoint.y() + verticalScrollBar()->value());
    const RowLayout& laidOut = LaidOut(row);
    if (laidOut.Layout->lineCount() == 0)
        return {row, 0};
    const double x = viewportPoint.x() - TextX() - laidOut.Start * m_charWidth;
    // A point on the right half of "b" in "abc" gives column 1 here, where `PositionAt` gives 2,
    // the nearer gap.
    return {row, laidOut.Start + laidOut.Layout->lineAt(0).xToCursor(x, QTextLine::CursorOnCharacter)};
}

void RowTextArea::SelectWordAt(QPoint viewportPoint)
{
    // Needs a source with rows; the double-click handler returns earlier when there are none.
    const RowPosition at = CharacterAt(viewportPoint);
    const QString text = m_source->RowText(at.Row);
    // Past the last character there is no word; the selection becomes empty at the row's end.
    if (at.Column >= text.size()) {
        Select({at.Row, static_cast<int>(text.size())}, {at.Row, static_cast<int>(text.size())});
        return;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(at.Column);
    // In "foo bar", column 5 goes back to 4 and on to 7, selecting "bar". Column 4 is itself a
    // boundary and is kept, since the previous one is 3 and would take in the space. The search
    // moves the finder, so its position is set again for the end.
    const qsizetype start = finder.isAtBoundary() ? at.Column : finder.toPreviousBoundary();
    finder.setPosition(at.Column);
    const qsizetype end = finder.toNextBoundary();
    Select({at.Row, static_cast<int>(std::max<qsizetype>(start, 0))}, {at.Row, static_cast<int>(end < 0 ? text.size() : end)});
}

std::optional<RowPosition> RowTextArea::MovedCaret(const QKeyEvent& event) const
{
    // Shift only decides whether the selection extends, which `keyPressEvent` handles, and the
    // keypad flag does not change what a key means. Of the remaining modifiers only Control is
    // accepted, with Home and End.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool control = modifiers == Qt::ControlModifier;
    if (modifiers != Qt::NoModifier && !(control && (event.key() == Qt::Key_Home || event.key() == Qt::Key_End)))
        return std::nullopt;
    const int count = RowCount();
    if (count == 0)
        return std::nullopt;
    // The whole rows that fit: 400 pixels of 16 pixel rows page by 25. At least 1, so that paging
    // still moves in a tiny viewport.
    const int pageRows = std::max(1, viewport()->height() / m_lineHeight);
    RowPosition at = m_caret;
    // Holds the row to the text and the column to the new row's length, stepping back out of a
    // surrogate pair. The former column is not remembered: from column 40 through a row of length
    // 10, the caret goes on at column 10.
    const auto toRow = [&](int row) {
        at.Row = std::clamp(row, 0, count - 1);
        const QString text = m_source->RowText(at.Row);
        at.Column = std::min(at.Column, static_cast<int>(text.size()));
        if (SplitsPair(text, at.Column))
            --at.Column;
    };
    switch (event.key()) {
    case Qt::Key_Left:
        // A pair is crossed in one step: with its halves at columns 3 and 4, going left from 5
        // reaches 4, which splits it, and then 3. At column 0 the caret goes to the end of the
        // previous row.
        if (at.Column > 0) {
            const QString text = m_source->RowText(at.Row);
            at.Column = std::min(at.Column, static_cast<int>(text.size())) - 1;
            if (SplitsPair(text, at.Column))
                --at.Column;
        } else if (at.Row > 0) {
            --at.Row;
            at.Column = TextLength(at.Row);
        }
        break;
    case Qt::Key_Right:
        // At a row's end the caret goes to the start of the next row; at the end of the last row
        // it stays.
        if (const QString text = m_source->RowText(at.Row); at.Column < text.size()) {
            ++at.Column;
            if (SplitsPair(text, at.Column))
                ++at.Column;
        } else if (at.Row + 1 < count) {
            ++at.Row;
            at.Column = 0;
        }
        break;
    case Qt::Key_Up:
        toRow(at.Row - 1);
        break;
    case Qt::Key_Down:
        toRow(at.Row + 1);
        break;
    case Qt::Key_PageUp:
        toRow(at.Row - pageRows);
        break;
    case Qt::Key_PageDown:
        toRow(at.Row + pageRows);
        break;
    case Qt::Key_Home:
        at = control ? RowPosition{0, 0} : RowPosition{at.Row, 0};
        break;
    case Qt::Key_End:
        at = control ? RowPosition{count - 1, TextLength(count - 1)} : RowPosition{at.Row, TextLength(at.Row)};
        break;
    default:
        return std::nullopt;
    }
    // Returned even when the caret did not move, so an arrow key at the end of the text is still
    // accepted and does not go on to the parents.
    return at;
}

void RowTextArea::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        // The caret ends up at the end of the text, but the view is not scrolled to it. The key is
        // accepted even without rows.
        const int count = RowCount();
        if (count > 0)
            Select({0, 0}, {count - 1, TextLength(count - 1)});
        event->accept();
        return;
    }
    const std::optional<RowPosition> moved = MovedCaret(*event);
    if (!moved) {
        // Other keys go on to the parents (the diff control, the window's shortcuts).
        event->ignore();
        return;
    }
    // Without Shift both ends move to the new place, which drops a selection. The move has to be
    // stored before `EnsureCaretVisible`, which reads `m_caret`.
    Select(event->modifiers().testFlag(Qt::ShiftModifier) ? m_anchor : *moved, *moved);
    EnsureCaretVisible();
    RestartBlink();
    event->accept();
}

void RowTextArea::RestartBlink()
{
    // Starts in the visible phase, so that the caret can be followed while it moves.
    m_caretOn = true;
    // The flash time is a full cycle of on and off, so the timer toggles at half of it: 1000 ms
    // toggles every 500.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // 0: a steady caret.
    if (flash > 0 && hasFocus())
        m_blink.start(flash / 2);
    else
        m_blink.stop();
    UpdateRows(m_caret.Row, m_caret.Row);
}

void RowTextArea::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    RestartBlink();
}

void RowTextArea::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Stopped in the visible phase, so that the flag is not left at whatever the last toggle made
    // it.
    m_blink.stop();
    m_caretOn = true;
    UpdateRows(m_caret.Row, m_caret.Row);
}

} // namespace velmor
