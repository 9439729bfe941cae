#include "App/Controls/Widgets/DashedOutline.h"

#include <QPainter>

namespace velmor {

DashedOutline::DashedOutline(QWidget* parent)
    : QWidget(parent)
{
}

QColor DashedOutline::Color() const
{
    return m_color.isValid() ? m_color : palette().color(QPalette::Mid);
}

void DashedOutline::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void DashedOutline::SetRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void DashedOutline::SetDashPattern(const QList<qreal>& pattern)
{
    m_dashPattern = pattern;
    update();
}

void DashedOutline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Color(), 1);
    // QPen measures dashes in pen widths; the width is one pixel, so these are pixels.
    pen.setDashPattern(m_dashPattern);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Half a pixel in, so the one-pixel line covers whole pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

} // namespace velmor
