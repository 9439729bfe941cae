#pragma once

#include <QColor>
#include <QWidget>

namespace velmor {

// A container framed by a dashed rounded outline, for places that invite the user to add
// something. Its content is laid out inside the outline by the layout the owner sets.
// The outline is one pixel wide, in the palette's mid colour unless a colour is set.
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
    // Dash and gap lengths in pixels.
    QList<qreal> DashPattern() const { return m_dashPattern; }
    void SetDashPattern(const QList<qreal>& pattern);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    qreal m_radius = 4;
    QList<qreal> m_dashPattern{4, 2};
};

} // namespace velmor
