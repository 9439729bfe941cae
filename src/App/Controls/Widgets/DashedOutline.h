#pragma once

#include <QColor>
#include <QWidget>

namespace velmor {

// A container framed by a dashed rounded outline, for places that invite the user to add
// something. Its content is laid out inside the outline by the layout the owner sets.
// The outline is one pixel wide unless told otherwise, in the palette's mid colour unless
// a colour is set; inside it there is no fill unless one is set.
class DashedOutline final : public QWidget
{
    Q_OBJECT

public:
    explicit DashedOutline(QWidget* parent = nullptr);

    QColor Color() const;
    // An invalid colour returns to the palette's.
    void SetColor(const QColor& color);
    qreal Radius() const { return m_radius; }
    void SetRadius(qreal radius);
    // Dash and gap lengths in stroke widths (pixels at the default width of one).
    QList<qreal> DashPattern() const { return m_dashPattern; }
    void SetDashPattern(const QList<qreal>& pattern);
    qreal StrokeThickness() const { return m_strokeThickness; }
    void SetStrokeThickness(qreal thickness);
    // An invalid colour (the default) leaves the inside unfilled.
    QColor Fill() const { return m_fill; }
    void SetFill(const QColor& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    qreal m_radius = 4;
    QList<qreal> m_dashPattern{4, 2};
    qreal m_strokeThickness = 1;
    QColor m_fill;
};

} // namespace velmor
