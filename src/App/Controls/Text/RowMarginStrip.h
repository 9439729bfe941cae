#pragma once

#include <QWidget>

namespace velmor {

class ILeftMargin;
class RowTextArea;

// The widget left of a `RowTextArea`'s viewport that paints its left margins, row for row
// with the text, and hands pointer input to the margin under the pointer.
class RowMarginStrip : public QWidget
{
public:
    explicit RowMarginStrip(RowTextArea& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The margin under an x of the strip and its left edge; null past the last one.
    ILeftMargin* MarginAt(double x, int& left) const;
    int LeftOf(const ILeftMargin* margin) const;
    void EndGrab();

    RowTextArea& m_area;
    // The margin that took the last press, until its release.
    ILeftMargin* m_grabbed = nullptr;
    ILeftMargin* m_hovered = nullptr;
};

} // namespace velmor
