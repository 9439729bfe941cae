#pragma once

#include <QAbstractButton>
#include <QPalette>

namespace velmor {

// An on/off switch: a rounded track with a round knob at its left (off) or right (on)
// end, and an optional text after it. On, the track is the palette's highlight and the
// knob its highlighted text; off, the track is the base colour outlined, and the knob
// filled, in the off colour, so that it shows on light and dark grounds alike. Disabled,
// all are drawn from the disabled palette.
class ToggleSwitch final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    explicit ToggleSwitch(const QString& text, QWidget* parent = nullptr);

    static constexpr int TrackWidth = 40;
    static constexpr int TrackHeight = 20;
    static constexpr int KnobMargin = 3;
    static constexpr int TextGap = 8;

    // The knob in widget coordinates, for the current state.
    QRect KnobRect() const;
    QRect TrackRect() const;
    // The outline and knob of a switch that is off: the placeholder text colour, made
    // opaque over the base colour.
    static QColor OffColor(const QPalette& palette, QPalette::ColorGroup group);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmor
