/*
 * Turns a geometry key into icon pixels: paint() looks up the shape and the brush and hands them
 * to Icon::Paint(), and pixmap() runs the same paint() on a pixmap of its own.
 */
#include "App/Controls/GeometryIconEngine.h"

#include "App/Controls/Icon.h"
#include "App/Controls/PaintResources.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace velmor {

GeometryIconEngine::GeometryIconEngine(QString geometryKey, QString colorKey, double strokeThickness, QString checkedColorKey)
    : m_geometryKey(std::move(geometryKey))
    , m_colorKey(std::move(colorKey))
    , m_strokeThickness(strokeThickness)
    , m_checkedColorKey(std::move(checkedColorKey))
{
}

void GeometryIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const Geometry geometry = ResourceGeometry(m_geometryKey);
    if (!geometry)
        return;
    const QPalette palette = QGuiApplication::palette();
    // The palette's text colour is the fallback. A keyed brush replaces it when it is found and
    // the icon is not disabled, so a disabled icon keeps the disabled text colour.
    QBrush brush = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::Text);
    // Without a checked key, an icon that is on looks the same as one that is off.
    const QString& colorKey = state == QIcon::On && !m_checkedColorKey.isEmpty() ? m_checkedColorKey : m_colorKey;
    if (!colorKey.isEmpty() && mode != QIcon::Disabled)
        if (const QBrush* keyed = ResourceBrush(colorKey))
            brush = *keyed;
    painter->save();
    // Icon::Paint() draws at the painter's origin, which is therefore moved to the corner of the
    // rectangle.
    painter->translate(rect.topLeft());
    Icon::Paint(*painter, rect.size(), geometry, brush, m_strokeThickness, false);
    painter->restore();
}

QPixmap GeometryIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    // A new pixmap starts with undefined content, and paint() covers no more than the shape.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(), size), mode, state);
    return pixmap;
}

QIconEngine* GeometryIconEngine::clone() const
{
    return new GeometryIconEngine(m_geometryKey, m_colorKey, m_strokeThickness, m_checkedColorKey);
}

QString GeometryIconEngine::key() const
{
    return QStringLiteral("velmor-geometry");
}

} // namespace velmor
