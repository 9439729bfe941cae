#include "App/Controls/Icon.h"

#include "App/Controls/PaintResources.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmor {

namespace {

// The icons' design box.
constexpr double DesignSize = 16;

} // namespace

Icon::Icon(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

Geometry Icon::Data() const
{
    if (m_data || m_dataKey.isEmpty())
        return m_data;
    return ResourceGeometry(m_dataKey);
}

void Icon::SetData(Geometry data)
{
    m_data = std::move(data);
    update();
}

void Icon::SetDataKey(const QString& key)
{
    m_dataKey = key;
    update();
}

void Icon::SetForeground(const QColor& color)
{
    m_foreground = color;
    update();
}

void Icon::ResetForeground()
{
    m_foreground.reset();
    update();
}

void Icon::SetForegroundKey(const QString& key)
{
    m_foregroundKey = key;
    update();
}

void Icon::SetStrokeThickness(double thickness)
{
    m_strokeThickness = thickness;
    update();
}

void Icon::SetIsFilled(bool filled)
{
    m_isFilled = filled;
    update();
}

QBrush Icon::ForegroundBrush() const
{
    if (m_foreground)
        return *m_foreground;
    if (!m_foregroundKey.isEmpty())
        if (const QBrush* brush = ResourceBrush(m_foregroundKey))
            return *brush;
    return palette().color(foregroundRole());
}

void Icon::paintEvent(QPaintEvent*)
{
    const Geometry data = Data();
    if (!data)
        return;
    QPainter painter(this);
    Paint(painter, size(), *data, ForegroundBrush(), m_strokeThickness, m_isFilled);
}

void Icon::Paint(QPainter& painter, QSizeF box, const QPainterPath& data, const QBrush& foreground, double strokeThickness,
    bool filled, Qt::PenCapStyle cap)
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    if (!std::isfinite(strokeThickness) || strokeThickness < 0 || (!filled && strokeThickness == 0))
        return;
    const double scale = std::min(box.width(), box.height()) / DesignSize;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate((box.width() - DesignSize * scale) / 2, (box.height() - DesignSize * scale) / 2);
    painter.scale(scale, scale);
    if (filled)
        painter.fillPath(data, foreground);
    else
        painter.strokePath(data, QPen(foreground, strokeThickness, Qt::SolidLine, cap, Qt::RoundJoin));
    painter.restore();
}

} // namespace velmor
