#include "App/Controls/GeometryIconEngine.h"

#include "App/Controls/Icon.h"
#include "App/Controls/PaintResources.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace velmor {

GeometryIconEngine::GeometryIconEngine(QString geometryKey, QString colorKey, double strokeThickness)
    : m_geometryKey(std::move(geometryKey))
    , m_colorKey(std::move(colorKey))
    , m_strokeThickness(strokeThickness)
{
}

void GeometryIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State)
{
    const Geometry geometry = ResourceGeometry(m_geometryKey);
    if (!geometry)
        return;
    const QPalette palette = QGuiApplication::palette();
    QBrush brush = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::Text);
    if (!m_colorKey.isEmpty() && mode != QIcon::Disabled)
        if (const QBrush* keyed = ResourceBrush(m_colorKey))
            brush = *keyed;
    painter->save();
    painter->translate(rect.topLeft());
    Icon::Paint(*painter, rect.size(), geometry, brush, m_strokeThickness, false);
    painter->restore();
}

QPixmap GeometryIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(), size), mode, state);
    return pixmap;
}

QIconEngine* GeometryIconEngine::clone() const
{
    return new GeometryIconEngine(m_geometryKey, m_colorKey, m_strokeThickness);
}

QString GeometryIconEngine::key() const
{
    return QStringLiteral("velmor-geometry");
}

} // namespace velmor
