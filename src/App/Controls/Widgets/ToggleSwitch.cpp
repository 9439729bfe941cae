/*
 * Draws a checkable button as a track with a knob, followed by optional text. The geometry starts
 * from TrackRect, which centres the track in the widget's current height; KnobRect places the knob
 * inside it by the checked state. sizeHint reserves the same track width and gap that paintEvent
 * leaves before the text, so the two must change together.
 */
#include "App/Controls/Widgets/ToggleSwitch.h"

#include <QPainter>
#include <QStyle>

namespace velmor {

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : ToggleSwitch(QString(), parent)
{
}

ToggleSwitch::ToggleSwitch(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QRect ToggleSwitch::TrackRect() const
{
    return QRect(0, (height() - TrackHeight) / 2, TrackWidth, TrackHeight);
}

QRect ToggleSwitch::KnobRect() const
{
    const QRect track = TrackRect();
    const int diameter = TrackHeight - 2 * KnobMargin;
    // QRect::right() is the last pixel inside, hence the + 1. With a 40 wide track, a margin of 3
    // and a diameter of 14, the knob starts at x = 23 when on and at x = 3 when off.
    const int x = isChecked() ? track.right() + 1 - KnobMargin - diameter : track.left() + KnobMargin;
    return QRect(x, track.top() + KnobMargin, diameter, diameter);
}

QColor ToggleSwitch::OffColor(const QPalette& palette, QPalette::ColorGroup group)
{
    const QColor color = palette.color(group, QPalette::PlaceholderText);
    const QColor ground = palette.color(group, QPalette::Base);
    const double alpha = color.alphaF();
    // Blends one channel by the placeholder's alpha: at 0.5, black over white gives 0.5. The
    // result has no transparency, so the overlapping outline and fill cannot show through each
    // other.
    const auto mix = [alpha](double over, double under) { return static_cast<float>(over * alpha + under * (1 - alpha)); };
    return QColor::fromRgbF(mix(color.redF(), ground.redF()), mix(color.greenF(), ground.greenF()), mix(color.blueF(), ground.blueF()));
}

QSize ToggleSwitch::sizeHint() const
{
    int width = TrackWidth;
    int height = TrackHeight;
    if (!text().isEmpty()) {
        width += TextGap + fontMetrics().horizontalAdvance(text());
        // Text taller than the track sets the height: at 24 the track sits at y = 2.
        height = std::max(height, fontMetrics().height());
    }
    return QSize(width, height);
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette::ColorGroup group = isEnabled() ? palette().currentColorGroup() : QPalette::Disabled;
    const QRectF track = TrackRect();
    const QColor off = OffColor(palette(), group);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(group, QPalette::Highlight));
    } else {
        painter.setPen(QPen(off, 1));
        painter.setBrush(palette().color(group, QPalette::Base));
    }
    // A pen 1 wide is centred on its path, so the half-pixel inset keeps the stroke on whole
    // pixels inside the track.
    const QRectF outline = track.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(outline, outline.height() / 2, outline.height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? palette().color(group, QPalette::HighlightedText) : off);
    painter.drawEllipse(KnobRect());
    if (!text().isEmpty()) {
        const QRect textRect(TrackWidth + TextGap, 0, width() - TrackWidth - TextGap, height());
        style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, palette(), isEnabled(), text(),
                              QPalette::WindowText);
    }
}

} // namespace velmor
