#pragma once

#include <QBrush>
#include <QRegion>
#include <QSize>

class QPainter;

namespace velmor {

// The rounded frame of a review card: its fill with a 1-pixel border, and the mask that
// clips its children to the corners. A diff paints dozens of cards at every scroll, and
// stroking an antialiased rounded outline the size of a card each time cost more than all
// the rest of their paint: the corners and edges are drawn once into a small tile per
// look (fill, border, radius and pixel ratio) and the frame is put together from it, the
// corners as drawn and the edges and inside stretched from its middle.
namespace CardFrame {

// Paints the frame over the whole of `size`: `fill` (or none) inside a rounded rectangle
// of `radius` whose outline, half a pixel inside the edge, is `border` (or none).
void Paint(QPainter& painter, QSize size, const QBrush* fill, const QBrush* border, double radius);
// The rounded rectangle of `radius` over the whole of `size`, as a region of whole pixels.
QRegion Mask(QSize size, double radius);

} // namespace CardFrame

} // namespace velmor
