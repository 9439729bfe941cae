/*
 * Keeps a list of filled shapes with their common bounds, measured once on construction, and draws
 * them either fitted into a rectangle or into a new image at a fixed scale.
 */
#include "App/Themes/DrawingImage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmor {

DrawingImage::DrawingImage(std::vector<Piece> pieces)
    : m_pieces(std::move(pieces))
{
    for (const Piece& piece : m_pieces)
        m_extent = m_extent.isNull() ? piece.Shape->boundingRect() : m_extent.united(piece.Shape->boundingRect());
}

void DrawingImage::Paint(QPainter& painter, const QRectF& target) const
{
    if (m_extent.isEmpty() || target.isEmpty())
        return;
    // The smaller ratio lets the whole extent fit: 40 by 20 units in an 80 by 80 target give
    // min(2, 4) = 2, drawn 80 by 40.
    const double scale = std::min(target.width() / m_extent.width(), target.height() / m_extent.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Points pass through these transforms last to first: extent centre to origin, scaling, then
    // origin to target centre.
    painter.translate(target.center());
    painter.scale(scale, scale);
    painter.translate(-m_extent.center());
    painter.setPen(Qt::NoPen);
    for (const Piece& piece : m_pieces)
        painter.fillPath(*piece.Shape, piece.Fill);
    painter.restore();
}

QImage DrawingImage::Render(double scale) const
{
    // Taking off 1e-9 stops a rounding error from adding a pixel: 10.0000000001 stays 10, while
    // 10.2 becomes 11.
    const QSize size(static_cast<int>(std::ceil(m_extent.width() * scale - 1e-9)),
        static_cast<int>(std::ceil(m_extent.height() * scale - 1e-9)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.translate(-m_extent.topLeft());
    for (const Piece& piece : m_pieces)
        painter.fillPath(*piece.Shape, piece.Fill);
    return image;
}

} // namespace velmor
