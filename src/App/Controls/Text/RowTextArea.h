#pragma once

#include "App/Controls/Text/RowLayoutCache.h"

#include <QAbstractScrollArea>
#include <QBrush>
#include <QElapsedTimer>
#include <QFont>
#include <QScrollBar>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velmor {

class IBackgroundRenderer;
class ILeftMargin;
class ILineTransformer;
class IRowSource;
class RowLayoutShare;
class RowMarginStrip;

// A place in the text: a row and a character offset (UTF-16 code units) within it.
struct RowPosition
{
    int Row = 0;
    int Column = 0;

    auto operator<=>(const RowPosition&) const = default;
};

// A read-only text view over a row source, one text line per row, every row the same
// height: a row's top in the document is row × `LineHeight()` and the row under a point is
// one division, whatever the number of rows. Only the rows in the exposed part of the
// viewport are painted (backgrounds, selection, text from layouts cached per row, caret);
// scrolling moves the pixels already painted and paints the uncovered strip. No wrapping,
// no scrolling past the last row, tab stops every 4 columns. Scroll values are pixels.
class RowTextArea : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Space between the margins and column 0.
    static constexpr int TextPadding = 4;
    static constexpr int TabColumns = 4;
    // Rows longer than this are laid out a slice at a time around the horizontal scroll
    // position (three blocks of `SliceChars`, starting a block before the first column in
    // view), so that a megabyte line costs about a screenful of layout. Slices are placed at
    // their first column × `CharWidth()`.
    static constexpr int LongRowLimit = 10'000;
    static constexpr int SliceChars = 4'096;
    // Drawn in place of a line separator inside a row.
    static constexpr QChar LineSeparatorMark = QChar(0x21B5);
    // Line-end marks ("LF", "CRLF", "CR") are this much of the text size, in this opacity
    // of the text colour.
    static constexpr double LineEndMarkScale = 0.75;
    static constexpr double LineEndMarkOpacity = 0.45;
    // How often a drag past an edge scrolls a step.
    static constexpr int DragScrollIntervalMs = 40;

    explicit RowTextArea(QWidget* parent = nullptr);
    ~RowTextArea() override;

    // Shows the source's rows from the top, without selection; null shows nothing. The
    // source must outlive its use here.
    void ShowRows(const IRowSource* source);
    const IRowSource* Source() const { return m_source; }
    int RowCount() const;

    // Margins are painted left to right in the order added; the first added is leftmost.
    void InsertLeftMargin(int index, ILeftMargin* margin);
    const std::vector<ILeftMargin*>& Margins() const { return m_margins; }
    // Measures the margins again and makes room for them; done on new rows and a new font.
    void UpdateMargins();
    // Repaints the margins only.
    void RedrawMargins();
    // The widget the margins are painted on (for their cursor).
    QWidget* MarginWidget() const;
    void AddBackgroundRenderer(IBackgroundRenderer* renderer) { m_renderers.push_back(renderer); }
    void AddLineTransformer(ILineTransformer* transformer) { m_transformers.push_back(transformer); }
    // Rows of the same text and formats as a row another area laid out lately take its
    // layout from here (null: none shared). The share must outlive its use here.
    void SetLayoutShare(RowLayoutShare* share) { m_share = share; }

    void SetTextFont(const QFont& font);
    const QFont& TextFont() const { return m_font; }
    void SetColors(const QBrush& background, const QColor& text, const QColor& selection);
    const QBrush& Background() const { return m_background; }
    void SetShowWhitespace(bool show);
    bool ShowWhitespace() const { return m_showWhitespace; }

    int LineHeight() const { return m_lineHeight; }
    // Advance of "0" in the text font.
    double CharWidth() const { return m_charWidth; }
    // The top of a row in document coordinates.
    int VisualTop(int row) const { return row * m_lineHeight; }
    // The row at a document y, clamped to the rows (0 without rows).
    int RowAt(int documentY) const;
    int FirstVisibleRow() const { return RowAt(ScrollOffset().y()); }
    // The x of column 0 in viewport coordinates.
    double TextX() const { return TextPadding - horizontalScrollBar()->value(); }
    int MarginsWidth() const { return m_marginsWidth; }

    QPoint ScrollOffset() const;
    void SetScrollOffset(QPoint offset);

    // The laid-out text of a row (with the transformers' formats), made on first use; for a
    // long row, the slice in view.
    const RowLayout& LaidOut(int row) const;
    const QTextLayout& LayoutFor(int row) const { return *LaidOut(row).Layout; }
    // The length of a row's whole text.
    int RowLength(int row) const { return LaidOut(row).Length; }
    // The viewport x of a character offset of a row.
    double ColumnX(int row, int column) const;
    // The columns [start, end) of a row widened to whole characters as it is laid out: an
    // end that falls inside one (between a letter and its accent, inside a surrogate pair)
    // moves out to its edge, where a caret can stand and `ColumnX` measures.
    std::pair<int, int> WholeCharacters(int row, int start, int end) const;
    RowPosition PositionAt(QPoint viewportPoint) const;

    RowPosition Caret() const { return m_caret; }
    RowPosition Anchor() const { return m_anchor; }
    int CaretRow() const { return m_caret.Row; }
    // Sets the selection (an empty one when both are equal); the view does not move.
    void Select(RowPosition anchor, RowPosition caret);
    bool HasSelection() const { return m_anchor != m_caret; }
    // The selected text, rows joined by a line feed; a selection that ends at column 0
    // ends with that row's line feed.
    QString SelectedText() const;
    // The rows a selection covers, first to last: the caret row when nothing is selected;
    // a selection that ends at column 0 of a later row leaves that row out.
    struct RowSpan
    {
        int First = 0;
        int Last = 0;

        bool operator==(const RowSpan&) const = default;
    };
    RowSpan SelectionRows() const;
    // Puts the selected text on the clipboard; an empty selection leaves it as it is.
    void Copy() const;
    // Scrolls as little as needed to show the caret.
    void EnsureCaretVisible();
    // The length of a row's text (0 outside the rows), without laying it out.
    int TextLength(int row) const;

    // Lays the rows out again as they are painted (formats may have changed) and repaints
    // text and margins.
    void Redraw();
    // Lays the rows out again when they are next painted, without repainting now.
    void InvalidateLayouts() { m_layouts.Invalidate(); }

    // Called first for every mouse press on the viewport with the row under it; returns
    // whether it handled the press.
    using PressHandler = std::function<bool(QMouseEvent* event, int row)>;
    void SetPressHandler(PressHandler handler) { m_pressHandler = std::move(handler); }

    // Paints rows first..last of the margins (the strip calls it).
    void PaintMargins(QPainter& painter, int firstRow, int lastRow);

signals:
    void ScrollOffsetChanged();
    void ViewportResized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    RowLayout BuildLayout(int row) const;
    int StartFor(int length) const;
    void UpdateScrollRanges();
    void WidenFor(const RowLayout& laidOut) const;
    void PaintSelection(QPainter& painter, int row, const QRectF& rowRect) const;
    void PaintLineEnd(QPainter& painter, int row, const RowLayout& laidOut, const QRectF& rowRect) const;
    void UpdateRows(int first, int last);
    void LayoutMarginStrip();
    // Offers a press (or a double-click's second press) to the press handler first; true
    // when it took it.
    bool PressTaken(QMouseEvent* event);
    // Where a navigation key moves the caret; none for other keys.
    std::optional<RowPosition> MovedCaret(const QKeyEvent& event) const;
    // The character under a viewport point (not the nearest gap between characters).
    RowPosition CharacterAt(QPoint viewportPoint) const;
    void SelectWordAt(QPoint viewportPoint);
    // While dragging past an edge, scrolls toward the pointer and extends the selection.
    void DragScroll();
    void RestartBlink();

    const IRowSource* m_source = nullptr;
    std::vector<ILeftMargin*> m_margins;
    std::vector<IBackgroundRenderer*> m_renderers;
    std::vector<ILineTransformer*> m_transformers;
    RowLayoutShare* m_share = nullptr;
    RowMarginStrip* m_strip;
    int m_marginsWidth = 0;

    QFont m_font;
    QFont m_markFont;
    int m_lineHeight = 1;
    double m_charWidth = 1;
    QTextOption m_textOption;
    bool m_showWhitespace = false;
    QBrush m_background;
    QColor m_textColor;
    QColor m_selectionColor;

    mutable RowLayoutCache m_layouts;
    // Widest row laid out so far, in pixels; widens the horizontal range.
    mutable double m_widestLaidOut = 0;
    mutable bool m_rangesStale = false;

    RowPosition m_anchor;
    RowPosition m_caret;
    bool m_selecting = false;
    PressHandler m_pressHandler;
    // The pointer while a drag selects, in viewport coordinates.
    QPoint m_dragPoint;
    QTimer m_dragScroll;
    // A press soon after a double-click near it selects the whole row.
    QElapsedTimer m_sinceDoubleClick;
    QPoint m_doubleClickPoint;
    QTimer m_blink;
    bool m_caretOn = true;
};

} // namespace velmor
