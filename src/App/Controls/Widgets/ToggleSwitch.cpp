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
    const int x = isChecked() ? track.right() + 1 - KnobMargin - diameter : track.left() + KnobMargin;
    return QRect(x, track.top() + KnobMargin, diameter, diameter);
}

QSize ToggleSwitch::sizeHint() const
{
    int width = TrackWidth;
    int height = TrackHeight;
    if (!text().isEmpty()) {
        width += TextGap + fontMetrics().horizontalAdvance(text());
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
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(group, isChecked() ? QPalette::Highlight : QPalette::Mid));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.setBrush(palette().color(group, isChecked() ? QPalette::HighlightedText : QPalette::Base));
    painter.drawEllipse(KnobRect());
    if (!text().isEmpty()) {
        const QRect textRect(TrackWidth + TextGap, 0, width() - TrackWidth - TextGap, height());
        style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, palette(), isEnabled(), text(),
                              QPalette::WindowText);
    }
}

} // namespace velmor
