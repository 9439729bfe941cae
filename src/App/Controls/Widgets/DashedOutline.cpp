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

void DashedOutline::SetStrokeThickness(qreal thickness)
{
    m_strokeThickness = thickness;
    update();
}

void DashedOutline::SetFill(const QColor& fill)
{
    m_fill = fill;
    update();
}

void DashedOutline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Color(), m_strokeThickness);
    // QPen measures dashes in pen widths.
    pen.setDashPattern(m_dashPattern);
    painter.setPen(pen);
    painter.setBrush(m_fill.isValid() ? QBrush(m_fill) : QBrush(Qt::NoBrush));
    // Half the stroke in, so that the whole line lies inside (a one-pixel line then
    // covers whole pixels).
    const qreal inset = m_strokeThickness / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
}

} // namespace velmor
