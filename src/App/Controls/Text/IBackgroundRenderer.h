#pragma once

#include <QPainter>
#include <QRectF>

namespace velmor {

class RowTextArea;

// Paints under the text of one row (row colours, changed characters, chips).
class IBackgroundRenderer
{
public:
    virtual ~IBackgroundRenderer() = default;

    // `rowRect` spans the viewport's width at the row's place, in viewport coordinates.
    virtual void DrawBackground(QPainter& painter, const RowTextArea& area, int row, const QRectF& rowRect) = 0;
};

} // namespace velmor
