#pragma once

#include <QWidget>

namespace velmor {

class RowTextArea;

// The widget left of a `RowTextArea`'s viewport that paints its left margins, row for row
// with the text.
class RowMarginStrip : public QWidget
{
public:
    explicit RowMarginStrip(RowTextArea& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RowTextArea& m_area;
};

} // namespace velmor
