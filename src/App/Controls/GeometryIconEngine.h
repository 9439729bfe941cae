#pragma once

#include <QIconEngine>
#include <QString>

namespace velmor {

// Serves a `QIcon` from an icon geometry key, for the toolkit's own buttons and menus. It
// reads the current registry each time it paints, so icons follow a theme switch.
class GeometryIconEngine : public QIconEngine
{
public:
    // `colorKey` names a brush; empty takes the application palette's text colour.
    explicit GeometryIconEngine(QString geometryKey, QString colorKey = {}, double strokeThickness = 1.3);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    QString m_geometryKey;
    QString m_colorKey;
    double m_strokeThickness;
};

} // namespace velmor
