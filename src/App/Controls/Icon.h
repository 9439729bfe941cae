#pragma once

#include "App/Themes/ResourceValue.h"

#include <QWidget>

#include <optional>

namespace velmor {

class ResourceRegistry;

// Draws one icon geometry (authored in a 16-unit box) scaled by the smaller side over 16
// and centred, outlined with round caps and joins, or filled. The geometry and the colour
// may be given as resource keys, read at paint time so that a theme switch recolours the
// icon in place; without a colour it takes the palette's text colour.
class Icon : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString DataKey READ DataKey WRITE SetDataKey)
    Q_PROPERTY(QString ForegroundKey READ ForegroundKey WRITE SetForegroundKey)
    Q_PROPERTY(QColor Foreground READ Foreground WRITE SetForeground RESET ResetForeground)
    Q_PROPERTY(double StrokeThickness READ StrokeThickness WRITE SetStrokeThickness)
    Q_PROPERTY(bool IsFilled READ IsFilled WRITE SetIsFilled)

public:
    explicit Icon(QWidget* parent = nullptr);

    // The geometry itself, or the one under DataKey when none is set.
    Geometry Data() const;
    void SetData(Geometry data);
    QString DataKey() const { return m_dataKey; }
    void SetDataKey(const QString& key);

    // A set colour wins over ForegroundKey, which wins over the palette's text colour.
    QColor Foreground() const { return m_foreground.value_or(QColor()); }
    void SetForeground(const QColor& color);
    void ResetForeground();
    QString ForegroundKey() const { return m_foregroundKey; }
    void SetForegroundKey(const QString& key);

    // The registry the keys are read from; null (the default) reads the current one.
    void SetRegistry(const ResourceRegistry* registry);

    double StrokeThickness() const { return m_strokeThickness; }
    void SetStrokeThickness(double thickness);
    bool IsFilled() const { return m_isFilled; }
    void SetIsFilled(bool filled);

    QSize sizeHint() const override { return {16, 16}; }

    // Draws `data` into a w × h box at the painter's origin; nothing without data, when the
    // box is empty, the stroke is negative or not finite, or an outline's stroke is zero.
    // Where the box lands on whole device pixels in a solid colour, the drawing is kept per
    // geometry, size, colour and stroke and copied the next time.
    static void Paint(QPainter& painter, QSizeF box, const Geometry& data, const QBrush& foreground, double strokeThickness,
        bool filled, Qt::PenCapStyle cap = Qt::RoundCap);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush ForegroundBrush() const;

    Geometry m_data;
    QString m_dataKey;
    std::optional<QColor> m_foreground;
    QString m_foregroundKey;
    const ResourceRegistry* m_registry = nullptr;
    double m_strokeThickness = 1.3;
    bool m_isFilled = false;
};

} // namespace velmor
