#pragma once

#include "App/Themes/ResourceValue.h"

#include <QImage>
#include <QRectF>

#include <vector>

class QPainter;

namespace velmor {

// A picture made of filled shapes, drawn in order (later ones over earlier ones), whose
// size is the extent of its shapes: the app mark.
class DrawingImage
{
public:
    struct Piece
    {
        Geometry Shape;
        QColor Fill;
    };

    explicit DrawingImage(std::vector<Piece> pieces);

    const std::vector<Piece>& Pieces() const { return m_pieces; }
    // The bounds of all shapes, in drawing units.
    QRectF Extent() const { return m_extent; }

    // Draws the extent scaled uniformly into `target` and centred there.
    void Paint(QPainter& painter, const QRectF& target) const;
    // The picture at `scale` pixels per unit over transparency: pixel (x, y) shows the
    // drawing point (X + (x + 0.5) / scale, Y + (y + 0.5) / scale) of the extent's corner X, Y.
    QImage Render(double scale) const;

private:
    std::vector<Piece> m_pieces;
    QRectF m_extent;
};

} // namespace velmor
