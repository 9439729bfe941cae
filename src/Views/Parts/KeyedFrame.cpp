/*
 * Paints a box whose brushes and corner radius are looked up by key on every paint, so a change in
 * the registry needs nothing more than a repaint. Painting goes from the radius to the clip, then
 * the fill, and ends with either one rounded outline or four straight bars.
 */
#include "Views/Parts/KeyedFrame.h"

#include "App/Themes/ResourceRegistry.h"
#include "Foundation/VelmorException.h"

#include <QPainter>
#include <QPainterPath>

namespace velmor {

KeyedFrame::KeyedFrame(const ResourceRegistry& resources, QString fillKey, QWidget* parent)
    : QWidget(parent)
    , m_resources(resources)
    , m_fillKey(std::move(fillKey))
{
    // The registry is held by reference and must outlive the frame. qOverload picks the update()
    // without arguments.
    connect(&m_resources, &ResourceRegistry::Changed, this, qOverload<>(&QWidget::update));
}

void KeyedFrame::SetStroke(QString key, QMargins thickness)
{
    m_strokeKey = std::move(key);
    m_thickness = thickness;
    update();
}

void KeyedFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    double radius = 0;
    if (!m_radiusKey.isEmpty()) {
        try {
            radius = m_resources.Radius(m_radiusKey).TopLeft;
        } catch (const VelmorException&) {
            // A look without the radius draws square corners.
        }
    }
    QPainterPath outline;
    // Only the corner between two drawn strokes is rounded: a layer opens to the right and
    // the bottom, where it meets the window's edges.
    outline.addRoundedRect(QRectF(rect()).adjusted(0, 0, radius, radius), radius, radius);
    painter.setRenderHint(QPainter::Antialiasing, radius > 0);
    painter.setClipPath(outline);
    if (const QBrush* fill = m_fillKey.isEmpty() ? nullptr : m_resources.TryBrush(m_fillKey))
        painter.fillRect(rect(), *fill);
    const QBrush* stroke = m_strokeKey.isEmpty() ? nullptr : m_resources.TryBrush(m_strokeKey);
    if (!stroke)
        return;
    // The rounded outline is one pixel wide whatever the thickness says. Shifted by half a pixel,
    // its left line runs at x 0.5 and covers exactly the first pixel column.
    if (radius > 0 && m_thickness.left() > 0 && m_thickness.top() > 0) {
        painter.setClipping(false);
        painter.setPen(QPen(*stroke, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(QPainterPath(outline).translated(0.5, 0.5));
        return;
    }
    const QRect box = rect();
    painter.fillRect(QRect(box.left(), box.top(), m_thickness.left(), box.height()), *stroke);
    painter.fillRect(QRect(box.left(), box.top(), box.width(), m_thickness.top()), *stroke);
    // QRect::right() is the last column inside, hence the + 1: with width 100 and thickness 2 the
    // bar starts at 98 and covers 98 and 99. A thickness of 0 paints nothing.
    painter.fillRect(QRect(box.right() - m_thickness.right() + 1, box.top(), m_thickness.right(), box.height()), *stroke);
    painter.fillRect(QRect(box.left(), box.bottom() - m_thickness.bottom() + 1, box.width(), m_thickness.bottom()), *stroke);
}

} // namespace velmor
