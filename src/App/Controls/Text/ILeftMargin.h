#pragma once

#include <QPainter>

class QMouseEvent;

namespace velmor {

class RowTextArea;

// A strip left of the text (line numbers, markers), painted from the same rows as the text.
// Pointer input over the strip reaches the margin under it; the margin a press went to
// keeps the pointer (the strip's implicit grab) until the release.
class ILeftMargin
{
public:
    virtual ~ILeftMargin() = default;

    // Works out the width again (rows, font or settings changed); the area calls it before
    // asking `MarginWidth`.
    virtual void Measure(const RowTextArea& area) { Q_UNUSED(area); }
    // Width in pixels; the area asks again after `RowTextArea::UpdateMargins`.
    virtual int MarginWidth() const = 0;
    // Paints rows first..last (inclusive) of `area`; the painter's origin is the margin's
    // left edge at the viewport's top.
    virtual void PaintMargin(QPainter& painter, const RowTextArea& area, int firstRow, int lastRow) = 0;

    // Pointer events; `at` is in the margin's coordinates (x from its left edge, y from the
    // viewport's top). A press returns whether the margin took it.
    virtual bool MarginPress(QMouseEvent* event, QPointF at)
    {
        Q_UNUSED(event);
        Q_UNUSED(at);
        return false;
    }
    // `over` is false while a grabbed pointer is outside the margin.
    virtual void MarginMove(QMouseEvent* event, QPointF at, bool over)
    {
        Q_UNUSED(event);
        Q_UNUSED(at);
        Q_UNUSED(over);
    }
    virtual void MarginRelease(QMouseEvent* event, QPointF at)
    {
        Q_UNUSED(event);
        Q_UNUSED(at);
    }
    // The pointer left the margin.
    virtual void MarginLeft() {}
    // The grab ended without a release reaching the margin (the strip was hidden, or a move
    // came with the button already up).
    virtual void MarginCaptureLost() {}
};

} // namespace velmor
