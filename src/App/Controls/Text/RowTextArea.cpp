/*
 * Turns rows of text into geometry for a scrolling view: it lays out one `QTextLayout` per row,
 * converts between rows, columns and pixels, and keeps the scroll ranges and the margin strip
 * fitted to the viewport. `LaidOut` is the centre: it asks the cache for a row, handing it
 * `StartFor` and `BuildLayout` as callbacks, and the column and point conversions read the result.
 * Layouts depend on font, text option, formats and, for long rows, the horizontal scroll position,
 * so a change to the first three has to clear or invalidate the cache.
 */
#include "App/Controls/Text/RowTextArea.h"

#include "App/Controls/Text/ILeftMargin.h"
#include "App/Controls/Text/ILineTransformer.h"
#include "App/Controls/Text/IRowSource.h"
#include "App/Controls/Text/RowLayoutShare.h"
#include "App/Controls/Text/RowMarginStrip.h"
#include "App/Controls/Text/RowTextAreaAccessible.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace velmor {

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
    // `BuildLayout` creates a single line per row, which holds the whole text only while wrapping
    // is off.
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
    // The source and the widest width are replaced before `UpdateScrollRanges`, which computes
    // from both. Caret and anchor go back to the start because their old rows may not exist in the
    // new source.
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
    // An index outside the list is clamped: a negative one inserts leftmost, a too large one
    // rightmost.
    m_margins.insert(m_margins.begin() + std::clamp(index, 0, static_cast<int>(m_margins.size())), margin);
    UpdateMargins();
}

void RowTextArea::UpdateMargins()
{
    // Each margin is measured before its width is read. The strip is placed after
    // `setViewportMargins`, since its geometry derives from where the viewport then lies: margins
    // 30 and 12 wide move the viewport 42 pixels in, and the strip fills those 42.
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
    // Rounded up to whole pixels so that row tops stay exact multiples, and at least 1 because
    // `RowAt` divides by it.
    m_lineHeight = std::max(1, static_cast<int>(std::ceil(metrics.lineSpacing())));
    m_charWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    m_markFont = font;
    // A font sized in points reports a pixel size of -1, so the mark font is scaled in the unit
    // the font was set in: 12 pixels become 9, 10 points become 7.5.
    if (font.pixelSize() > 0)
        m_markFont.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * LineEndMarkScale)));
    else
        m_markFont.setPointSizeF(font.pointSizeF() * LineEndMarkScale);
    m_textOption.setTabStopDistance(TabColumns * metrics.horizontalAdvance(QLatin1Char(' ')));
    verticalScrollBar()->setSingleStep(m_lineHeight);
    horizontalScrollBar()->setSingleStep(std::max(1, static_cast<int>(m_charWidth * 4)));
    // Widths measured in the old font mean nothing in the new one, so the widest width is dropped
    // with the layouts before the ranges are computed again.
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
    // The option is copied into a layout when it is built, so existing layouts have to be
    // invalidated by `Redraw` to show the change.
    QTextOption::Flags flags = m_textOption.flags();
    flags.setFlag(QTextOption::ShowTabsAndSpaces, show);
    m_textOption.setFlags(flags);
    Redraw();
}

int RowTextArea::RowAt(int documentY) const
{
    // With rows 16 pixels high, y 40 is in row 2. A y below the last row gives the last row, a
    // negative one row 0.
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
    // The scroll bars clamp to their current ranges, so an offset meant for new rows has to be set
    // after the ranges are updated.
    horizontalScrollBar()->setValue(offset.x());
    verticalScrollBar()->setValue(offset.y());
}

const RowLayout& RowTextArea::LaidOut(int row) const
{
    // The first callback tells where a row of a given length starts at the present horizontal
    // scroll, the second builds the layout. The width is noted on every call, whether or not the
    // layout was built just now.
    const RowLayout& laidOut = m_layouts.Get(row, [this](int length) { return StartFor(length); }, [this](int r) { return BuildLayout(r); });
    WidenFor(laidOut);
    return laidOut;
}

int RowTextArea::StartFor(int length) const
{
    if (length <= LongRowLimit)
        return 0;
    // Starts are multiples of `SliceChars`, so a slice stays valid until the first column in view
    // crosses a block. First column 10000 is in block 2, so the slice starts at 4096; in block 0
    // the result would be negative and becomes 0.
    const int firstColumn = static_cast<int>(horizontalScrollBar()->value() / m_charWidth);
    return std::max(0, (firstColumn / SliceChars - 1) * SliceChars);
}

RowLayout RowTextArea::BuildLayout(int row) const
{
    // A row outside the source is laid out as empty text, so callers still get a layout.
    const QString text = m_source && row >= 0 && row < m_source->RowCount() ? m_source->RowText(row) : QString();
    RowLayout laidOut;
    laidOut.Length = static_cast<int>(text.size());
    laidOut.Start = StartFor(laidOut.Length);
    const bool sliced = laidOut.Length > LongRowLimit;
    // When the view is scrolled beyond the end of this row, the start exceeds its length and this
    // turns negative; `mid` then gives an empty string and the loop below keeps no format.
    const int sliceLength = sliced ? std::min(3 * SliceChars, laidOut.Length - laidOut.Start) : laidOut.Length;
    QString shown = sliced ? text.mid(laidOut.Start, sliceLength) : text;
    // The toolkit ends a laid-out line at a line separator (U+2028), which would hide the
    // rest of the row. A row is one line of its file, so the separator is drawn as a mark
    // of the same length instead, and every column stays where it is.
    shown.replace(QChar::LineSeparator, LineSeparatorMark);
    QList<QTextLayout::FormatRange> formats;
    // Transformers run in the order added, each seeing the formats left by the one before, and
    // work in columns of the whole row, even when only a slice is laid out.
    if (m_source && !text.isEmpty()) {
        formats = m_source->RowFormats(row);
        for (const ILineTransformer* transformer : m_transformers)
            transformer->Transform(row, text, formats);
        if (sliced) {
            // Formats of the whole row, moved into the slice and cut to it.
            QList<QTextLayout::FormatRange> inSlice;
            for (QTextLayout::FormatRange range : formats) {
                // With the slice starting at 4096, a format at 4000 of length 200 becomes 0 to
                // 104; one that ends before the slice has end <= start and is dropped.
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
    }
    // Most rows of a diff show the same text in the same colours on both sides: the pane
    // that paints second takes the first one's layout.
    const bool shareable = m_share && !sliced;
    if (shareable) {
        if (std::shared_ptr<const QTextLayout> shared = m_share->Find(shown, formats, m_font, m_textOption)) {
            laidOut.Layout = std::move(shared);
            return laidOut;
        }
    }
    auto layout = std::make_shared<QTextLayout>(shown, m_font);
    // Keeps the shaped text after `endLayout`, since the layout is drawn and measured many times.
    layout->setCacheEnabled(true);
    layout->setTextOption(m_textOption);
    if (!formats.isEmpty())
        layout->setFormats(formats);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout->endLayout();
    if (shareable)
        m_share->Keep(shown, formats, layout);
    laidOut.Layout = std::move(layout);
    return laidOut;
}

// Only records the width and marks the ranges stale; `UpdateScrollRanges` takes it up and clears
// the mark. For a slice, the characters before it count at `CharWidth()` each.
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
    // Columns outside the laid-out slice cannot be measured and are estimated at `CharWidth()`
    // each. With a slice starting at 4096, column 5000 is measured at local 904, while column 100
    // is estimated.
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
    // Columns at or beyond the ends of the laid-out text stay as they are. For an "e" with a
    // combining accent at columns 0 and 1, [0, 1) and [1, 2) both become [0, 2).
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
    // `TextX()` already includes the horizontal scroll, so only the slice's offset remains to be
    // taken off. The result is the gap nearest the point, held to the ends of the laid-out text.
    return {row, laidOut.Start + laidOut.Layout->lineAt(0).xToCursor(viewportPoint.x() - TextX() - laidOut.Start * m_charWidth)};
}

void RowTextArea::Redraw()
{
    // The widest width is kept, so the horizontal range does not shrink.
    m_layouts.Invalidate();
    viewport()->update();
    m_strip->update();
}

void RowTextArea::UpdateRows(int first, int last)
{
    // Expects first <= last; the bottom is the top of the row after `last`.
    const int top = VisualTop(first) - verticalScrollBar()->value();
    const int bottom = VisualTop(last + 1) - verticalScrollBar()->value();
    viewport()->update(QRect(0, top, viewport()->width(), bottom - top));
}

void RowTextArea::UpdateScrollRanges()
{
    m_rangesStale = false;
    const int height = viewport()->height();
    // 100 rows of 16 pixels in a viewport 400 high give a range of 0 to 1200, which puts the last
    // row at the bottom edge.
    const int documentHeight = RowCount() * m_lineHeight;
    verticalScrollBar()->setRange(0, std::max(0, documentHeight - height));
    verticalScrollBar()->setPageStep(std::max(1, height));
    // The source's longest row is only an estimate in `CharWidth()` units; a row measured wider,
    // for instance through tabs or wide characters, wins.
    const double longest = m_source ? m_source->LongestRow() * m_charWidth : 0;
    const int documentWidth = static_cast<int>(std::ceil(TextPadding * 2 + std::max(longest, m_widestLaidOut)));
    horizontalScrollBar()->setRange(0, std::max(0, documentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
}

void RowTextArea::LayoutMarginStrip()
{
    const QRect area = viewport()->geometry();
    // The strip ends where the viewport begins, in the room `UpdateMargins` reserved.
    m_strip->setGeometry(area.left() - m_marginsWidth, area.top(), m_marginsWidth, area.height());
    m_strip->setVisible(m_marginsWidth > 0);
}

void RowTextArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
    LayoutMarginStrip();
    // Emitted last, so that listeners find ranges and strip already fitted to the new size.
    emit ViewportResized();
}

void RowTextArea::scrollContentsBy(int dx, int dy)
{
    // The margins follow vertical scrolling only, so `dx` moves the text alone.
    viewport()->scroll(dx, dy);
    if (dy != 0)
        m_strip->scroll(0, dy);
    emit ScrollOffsetChanged();
}

} // namespace velmor
