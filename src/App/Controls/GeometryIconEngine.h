#pragma once

#include <QIconEngine>
#include <QString>

namespace velmor {

// Serves a `QIcon` from an icon geometry key, for the toolkit's own buttons and menus. It
// reads the current registry each time it paints, so icons follow a theme switch.
class GeometryIconEngine : public QIconEngine
{
public:
    static constexpr double DefaultStrokeThickness = 1.3;

    // `colorKey` names a brush; empty takes the application palette's text colour.
    // `checkedColorKey`, when given, names the brush of the icon on a checked button.
    explicit GeometryIconEngine(QString geometryKey, QString colorKey = {}, double strokeThickness = DefaultStrokeThickness,
                                QString checkedColorKey = {});

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    QString m_geometryKey;
    QString m_colorKey;
    double m_strokeThickness;
    QString m_checkedColorKey;
};

} // namespace velmor
