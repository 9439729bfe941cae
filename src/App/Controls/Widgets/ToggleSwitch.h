#pragma once

#include <QAbstractButton>

namespace velmor {

// An on/off switch: a rounded track with a round knob at its left (off) or right (on)
// end, and an optional text after it. The track is the palette's highlight when on and
// its mid colour when off; disabled, both are drawn from the disabled palette.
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

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmor
