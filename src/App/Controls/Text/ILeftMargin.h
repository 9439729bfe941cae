#pragma once

#include <QPainter>

namespace velmor {

class RowTextArea;

// A strip left of the text (line numbers, markers), painted from the same rows as the text.
class ILeftMargin
{
public:
    virtual ~ILeftMargin() = default;

    // Width in pixels; the area asks again after `RowTextArea::UpdateMargins`.
    virtual int MarginWidth() const = 0;
    // Paints rows first..last (inclusive) of `area`; the painter's origin is the margin's
    // left edge at the viewport's top.
    virtual void PaintMargin(QPainter& painter, const RowTextArea& area, int firstRow, int lastRow) = 0;
};

} // namespace velmor
