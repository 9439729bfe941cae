#pragma once

#include "App/Controls/Text/ILeftMargin.h"

namespace velmor {

class DiffPane;

// The first left margin of a diff pane (line numbers, signs, markers). Takes no room yet.
class DiffGutterMargin final : public ILeftMargin
{
public:
    explicit DiffGutterMargin(DiffPane& pane)
        : m_pane(pane)
    {
    }

    int MarginWidth() const override { return 0; }
    void PaintMargin(QPainter& painter, const RowTextArea& area, int firstRow, int lastRow) override;

    // The row under the pointer, -1 for none.
    int HoverRow() const { return m_hoverRow; }

private:
    DiffPane& m_pane;
    int m_hoverRow = -1;
};

} // namespace velmor
