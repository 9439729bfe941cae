#pragma once

#include <QWidget>

class QScrollBar;

namespace velmor {

// The scroll area of an unfolded card: it asks for the whole height of its content at
// any width (so the card can ask for the rows it needs) and shows a vertical bar only when
// the pane gives it less. The bar lies over the content's right edge rather than beside
// it, so that the content keeps its width (and its text its layout) whether the bar shows
// or not. A wheel it cannot use (its content fits, or it is at that end) goes on to the
// diff. It is a plain widget moving its content, not a QScrollArea: a diff shows many
// cards, and a scroll area's viewport, hidden bars and their containers, and its measures
// of the content for its own bars, cost more than the rest of a short thread.
class CardScrollArea : public QWidget
{
    Q_OBJECT

public:
    explicit CardScrollArea(QWidget* parent = nullptr);

    // The widget scrolled, to be filled by the owner; laid out at the area's width.
    QWidget* Content() const { return m_content; }
    // The bar shown over the content, made when first needed (most cards never scroll).
    QScrollBar* Bar() const;
    // How far the content is scrolled, in pixels from its top.
    int Offset() const { return m_offset; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Sizes and moves the content for the area's size and the offset, and sets the bar.
    void Place();
    void ScrollTo(int offset);
    // Scrolls the least that shows the child, with a margin, as far as it fits.
    void EnsureVisible(const QWidget& child);

    QWidget* m_content;
    mutable QScrollBar* m_bar = nullptr;
    int m_offset = 0;
    int m_range = 0;
    // The content's height for the width when it was last placed.
    int m_placedHeight = -1;
};

} // namespace velmor
