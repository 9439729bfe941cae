#include "App/Controls/Text/RowTextArea.h"

#include "App/Controls/Text/IBackgroundRenderer.h"
#include "App/Controls/Text/ILeftMargin.h"
#include "App/Controls/Text/ILineTransformer.h"
#include "App/Controls/Text/IRowSource.h"
#include "App/Controls/Text/RowMarginStrip.h"
#include "App/Controls/Text/RowTextAreaAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace velmor {
namespace {

// Whether a caret at `column` would stand between the two halves of a surrogate pair.
bool SplitsPair(const QString& text, int column)
{
    return column > 0 && column < text.size() && text[column].isLowSurrogate() && text[column - 1].isHighSurrogate();
}

} // namespace

RowTextArea::RowTextArea(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_strip(new RowMarginStrip(*this))
    , m_background(Qt::white)
    , m_textColor(Qt::black)
    , m_selectionColor(0x33, 0x99, 0xFF, 0x60)
{
    RowTextAreaAccessible::Install();
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setCursor(Qt::IBeamCursor);
    // Every pixel is painted here; the toolkit need not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_textOption.setWrapMode(QTextOption::NoWrap);
    SetTextFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_dragScroll.setInterval(DragScrollIntervalMs);
    connect(&m_dragScroll, &QTimer::timeout, this, &RowTextArea::DragScroll);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        UpdateRows(m_caret.Row, m_caret.Row);
    });
}

RowTextArea::~RowTextArea() = default;

void RowTextArea::ShowRows(const IRowSource* source)
{
    m_source = source;
    m_layouts.Clear();
    m_widestLaidOut = 0;
    m_anchor = m_caret = {};
    m_selecting = false;
    m_dragScroll.stop();
    UpdateScrollRanges();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    UpdateMargins();
}

int RowTextArea::RowCount() const
{
    return m_source ? m_source->RowCount() : 0;
}

void RowTextArea::InsertLeftMargin(int index, ILeftMargin* margin)
{
    m_margins.insert(m_margins.begin() + std::clamp(index, 0, static_cast<int>(m_margins.size())), margin);
    UpdateMargins();
}

void RowTextArea::UpdateMargins()
{
    int width = 0;
    for (ILeftMargin* margin : m_margins) {
        margin->Measure(*this);
        width += margin->MarginWidth();
    }
    m_marginsWidth = width;
    setViewportMargins(width, 0, 0, 0);
    LayoutMarginStrip();
    m_strip->update();
}

void RowTextArea::RedrawMargins()
{
    m_strip->update();
}

QWidget* RowTextArea::MarginWidget() const
{
    return m_strip;
}

void RowTextArea::SetTextFont(const QFont& font)
{
    m_font = font;
    const QFontMetricsF metrics(font);
    m_lineHeight = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
    m_charWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    m_textOption.setTabStopDistance(TabColumns * metrics.horizontalAdvance(QLatin1Char(' ')));
    verticalScrollBar()->setSingleStep(m_lineHeight);
    horizontalScrollBar()->setSingleStep(std::max(1, static_cast<int>(m_charWidth * 4)));
    m_layouts.Clear();
    m_widestLaidOut = 0;
    UpdateScrollRanges();
    viewport()->update();
    UpdateMargins();
}

void RowTextArea::SetColors(const QBrush& background, const QColor& text, const QColor& selection)
{
    m_background = background;
    m_textColor = text;
    m_selectionColor = selection;
    Redraw();
}

void RowTextArea::SetShowWhitespace(bool show)
{
    if (m_showWhitespace == show)
        return;
    m_showWhitespace = show;
    QTextOption::Flags flags = m_textOption.flags();
    flags.setFlag(QTextOption::ShowTabsAndSpaces, show);
    m_textOption.setFlags(flags);
    Redraw();
}

int RowTextArea::RowAt(int documentY) const
{
    const int count = RowCount();
    if (count == 0 || documentY < 0)
        return 0;
    return std::min(documentY / m_lineHeight, count - 1);
}

QPoint RowTextArea::ScrollOffset() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void RowTextArea::SetScrollOffset(QPoint offset)
{
    horizontalScrollBar()->setValue(offset.x());
    verticalScrollBar()->setValue(offset.y());
}

const RowLayout& RowTextArea::LaidOut(int row) const
{
    const RowLayout& laidOut = m_layouts.Get(row, [this](int length) { return StartFor(length); }, [this](int r) { return BuildLayout(r); });
    WidenFor(laidOut);
    return laidOut;
}

int RowTextArea::StartFor(int length) const
{
    if (length <= LongRowLimit)
        return 0;
    const int firstColumn = static_cast<int>(horizontalScrollBar()->value() / m_charWidth);
    return std::max(0, (firstColumn / SliceChars - 1) * SliceChars);
}

RowLayout RowTextArea::BuildLayout(int row) const
{
    const QString text = m_source && row >= 0 && row < m_source->RowCount() ? m_source->RowText(row) : QString();
    RowLayout laidOut;
    laidOut.Length = static_cast<int>(text.size());
    laidOut.Start = StartFor(laidOut.Length);
    const bool sliced = laidOut.Length > LongRowLimit;
    const int sliceLength = sliced ? std::min(3 * SliceChars, laidOut.Length - laidOut.Start) : laidOut.Length;
    QString shown = sliced ? text.mid(laidOut.Start, sliceLength) : text;
    // The toolkit ends a laid-out line at a line separator (U+2028), which would hide the
    // rest of the row. A row is one line of its file, so the separator is drawn as a mark
    // of the same length instead, and every column stays where it is.
    shown.replace(QChar::LineSeparator, LineSeparatorMark);
    laidOut.Layout = std::make_unique<QTextLayout>(shown, m_font);
    QTextLayout& layout = *laidOut.Layout;
    layout.setCacheEnabled(true);
    layout.setTextOption(m_textOption);
    if (m_source && !text.isEmpty()) {
        QList<QTextLayout::FormatRange> formats = m_source->RowFormats(row);
        for (const ILineTransformer* transformer : m_transformers)
            transformer->Transform(row, text, formats);
        if (sliced) {
            // Formats of the whole row, moved into the slice and cut to it.
            QList<QTextLayout::FormatRange> inSlice;
            for (QTextLayout::FormatRange range : formats) {
                const int start = std::max(range.start - laidOut.Start, 0);
                const int end = std::min(range.start + range.length - laidOut.Start, sliceLength);
                if (end > start) {
                    range.start = start;
                    range.length = end - start;
                    inSlice.append(range);
                }
            }
            formats = std::move(inSlice);
        }
        if (!formats.isEmpty())
            layout.setFormats(formats);
    }
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return laidOut;
}

void RowTextArea::WidenFor(const RowLayout& laidOut) const
{
    if (laidOut.Layout->lineCount() == 0)
        return;
    const double width = laidOut.Start * m_charWidth + laidOut.Layout->lineAt(0).naturalTextWidth();
    if (width > m_widestLaidOut) {
        m_widestLaidOut = width;
        m_rangesStale = true;
    }
}

double RowTextArea::ColumnX(int row, int column) const
{
    const RowLayout& laidOut = LaidOut(row);
    const int local = column - laidOut.Start;
    if (laidOut.Layout->lineCount() == 0 || local < 0 || local > laidOut.Layout->text().size())
        return TextX() + column * m_charWidth;
    return TextX() + laidOut.Start * m_charWidth + laidOut.Layout->lineAt(0).cursorToX(local);
}

std::pair<int, int> RowTextArea::WholeCharacters(int row, int start, int end) const
{
    const RowLayout& laidOut = LaidOut(row);
    const QTextLayout& layout = *laidOut.Layout;
    const int size = static_cast<int>(layout.text().size());
    const auto edge = [&](int column, bool forward) {
        const int local = column - laidOut.Start;
        if (local <= 0 || local >= size || layout.isValidCursorPosition(local))
            return column;
        return laidOut.Start + (forward ? layout.nextCursorPosition(local) : layout.previousCursorPosition(local));
    };
    return {edge(start, false), edge(end, true)};
}

RowPosition RowTextArea::PositionAt(QPoint viewportPoint) const
{
    if (RowCount() == 0)
        return {};
    const int row = RowAt(viewportPoint.y() + verticalScrollBar()->value());
    const RowLayout& laidOut = LaidOut(row);
    if (laidOut.Layout->lineCount() == 0)
        return {row, 0};
    return {row, laidOut.Start + laidOut.Layout->lineAt(0).xToCursor(viewportPoint.x() - TextX() - laidOut.Start * m_charWidth)};
}

void RowTextArea::Select(RowPosition anchor, RowPosition caret)
{
    const int before = std::min(m_anchor.Row, m_caret.Row);
    const int beforeEnd = std::max(m_anchor.Row, m_caret.Row);
    m_anchor = anchor;
    m_caret = caret;
    UpdateRows(std::min(before, std::min(anchor.Row, caret.Row)), std::max(beforeEnd, std::max(anchor.Row, caret.Row)));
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
    const RowPosition start = std::min(m_anchor, m_caret);
    const RowPosition end = std::max(m_anchor, m_caret);
    QString text;
    for (int row = start.Row; row <= end.Row && row < m_source->RowCount(); ++row) {
        const QString rowText = m_source->RowText(row);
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
    const int top = VisualTop(m_caret.Row);
    if (top < vertical.value())
        vertical.setValue(top);
    else if (top + m_lineHeight > vertical.value() + viewport()->height())
        vertical.setValue(top + m_lineHeight - viewport()->height());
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
    return {start.Row, end.Column == 0 && end.Row > start.Row ? end.Row - 1 : end.Row};
}

void RowTextArea::Redraw()
{
    m_layouts.Invalidate();
    viewport()->update();
    m_strip->update();
}

void RowTextArea::UpdateRows(int first, int last)
{
    const int top = VisualTop(first) - verticalScrollBar()->value();
    const int bottom = VisualTop(last + 1) - verticalScrollBar()->value();
    viewport()->update(QRect(0, top, viewport()->width(), bottom - top));
}

void RowTextArea::UpdateScrollRanges()
{
    m_rangesStale = false;
    const int height = viewport()->height();
    const int documentHeight = RowCount() * m_lineHeight;
    verticalScrollBar()->setRange(0, std::max(0, documentHeight - height));
    verticalScrollBar()->setPageStep(std::max(1, height));
    const double longest = m_source ? m_source->LongestRow() * m_charWidth : 0;
    const int documentWidth = static_cast<int>(std::ceil(TextPadding * 2 + std::max(longest, m_widestLaidOut)));
    horizontalScrollBar()->setRange(0, std::max(0, documentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
}

void RowTextArea::LayoutMarginStrip()
{
    const QRect area = viewport()->geometry();
    m_strip->setGeometry(area.left() - m_marginsWidth, area.top(), m_marginsWidth, area.height());
    m_strip->setVisible(m_marginsWidth > 0);
}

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
        if (caretShown && row == m_caret.Row)
            painter.fillRect(QRectF(ColumnX(row, m_caret.Column), rowRect.top(), 1, m_lineHeight), m_textColor);
    }
    // Widening the range may show a scroll bar, which resizes the viewport: not while painting.
    if (m_rangesStale)
        QMetaObject::invokeMethod(this, [this] { if (m_rangesStale) UpdateScrollRanges(); }, Qt::QueuedConnection);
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

void RowTextArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
    LayoutMarginStrip();
    emit ViewportResized();
}

void RowTextArea::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
    if (dy != 0)
        m_strip->scroll(0, dy);
    emit ScrollOffsetChanged();
}

bool RowTextArea::PressTaken(QMouseEvent* event)
{
    const int row = RowAt(event->position().toPoint().y() + verticalScrollBar()->value());
    if (!m_pressHandler || RowCount() == 0 || !m_pressHandler(event, row))
        return false;
    event->accept();
    return true;
}

void RowTextArea::mousePressEvent(QMouseEvent* event)
{
    if (PressTaken(event) || event->button() != Qt::LeftButton || RowCount() == 0)
        return;
    const QPoint point = event->position().toPoint();
    const int row = RowAt(point.y() + verticalScrollBar()->value());
    RestartBlink();
    if (m_sinceDoubleClick.isValid() && m_sinceDoubleClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        (point - m_doubleClickPoint).manhattanLength() < QGuiApplication::styleHints()->startDragDistance()) {
        // The third click: the whole row with its line end, when a row follows.
        m_sinceDoubleClick.invalidate();
        Select({row, 0}, row + 1 < RowCount() ? RowPosition{row + 1, 0} : RowPosition{row, TextLength(row)});
        return;
    }
    const RowPosition at = PositionAt(point);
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
    return {row, laidOut.Start + laidOut.Layout->lineAt(0).xToCursor(x, QTextLine::CursorOnCharacter)};
}

void RowTextArea::SelectWordAt(QPoint viewportPoint)
{
    const RowPosition at = CharacterAt(viewportPoint);
    const QString text = m_source->RowText(at.Row);
    if (at.Column >= text.size()) {
        Select({at.Row, static_cast<int>(text.size())}, {at.Row, static_cast<int>(text.size())});
        return;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(at.Column);
    const qsizetype start = finder.isAtBoundary() ? at.Column : finder.toPreviousBoundary();
    finder.setPosition(at.Column);
    const qsizetype end = finder.toNextBoundary();
    Select({at.Row, static_cast<int>(std::max<qsizetype>(start, 0))}, {at.Row, static_cast<int>(end < 0 ? text.size() : end)});
}

std::optional<RowPosition> RowTextArea::MovedCaret(const QKeyEvent& event) const
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool control = modifiers == Qt::ControlModifier;
    if (modifiers != Qt::NoModifier && !(control && (event.key() == Qt::Key_Home || event.key() == Qt::Key_End)))
        return std::nullopt;
    const int count = RowCount();
    if (count == 0)
        return std::nullopt;
    const int pageRows = std::max(1, viewport()->height() / m_lineHeight);
    RowPosition at = m_caret;
    const auto toRow = [&](int row) {
        at.Row = std::clamp(row, 0, count - 1);
        const QString text = m_source->RowText(at.Row);
        at.Column = std::min(at.Column, static_cast<int>(text.size()));
        if (SplitsPair(text, at.Column))
            --at.Column;
    };
    switch (event.key()) {
    case Qt::Key_Left:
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
    Select(event->modifiers().testFlag(Qt::ShiftModifier) ? m_anchor : *moved, *moved);
    EnsureCaretVisible();
    RestartBlink();
    event->accept();
}

void RowTextArea::RestartBlink()
{
    m_caretOn = true;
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
    m_blink.stop();
    m_caretOn = true;
    UpdateRows(m_caret.Row, m_caret.Row);
}

} // namespace velmor
