/*
 * Draws a short text on a rounded fill with an optional one-pixel border. The setters store their
 * value and ask for a repaint, and those that can change the size also tell the layout. TextFont
 * serves both sizeHint and paintEvent, so that measuring and drawing agree. Keys are resolved at
 * each paint, so a setter never looks one up.
 */
#include "App/Controls/Pill.h"

#include "App/Controls/PaintResources.h"
#include "App/Controls/Widgets/TextMeasures.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>


namespace velmor {

Pill::Pill(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Pill::SetText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

void Pill::SetFillKey(const QString& key)
{
    m_fillKey = key;
    update();
}

void Pill::SetRegistry(const ResourceRegistry* registry)
{
    m_registry = registry;
    update();
}

void Pill::SetLook(const PillLook& look)
{
    m_look = look;
    updateGeometry();
    update();
}

void Pill::SetTextKey(const QString& key)
{
    m_textKey = key;
    update();
}

void Pill::SetBorderKey(const QString& key)
{
    m_borderKey = key;
    update();
}

// A TextSize of 12 becomes 9 points, which is 12 pixels at 96 dots per inch.
QFont Pill::TextFont() const
{
    QFont pillFont = font();
    // Logical pixels set in points.
    pillFont.setPointSizeF(m_look.TextSize * 0.75);
    pillFont.setWeight(static_cast<QFont::Weight>(m_look.Weight));
    return pillFont;
}

QSize Pill::sizeHint() const
{
    const QFont font = TextFont();
    const QFontMetrics metrics(font);
    const int width = std::max(TextMeasures::HorizontalAdvance(font, m_text) + 2 * m_look.SidePadding, m_look.MinimumWidth);
    // A Height in the look wins over the font's; without one, a 16-pixel line with an EndPadding
    // of 2 gives 20.
    return {width, m_look.Height.value_or(metrics.height() + 2 * m_look.EndPadding)};
}

void Pill::changeEvent(QEvent* event)
{
    // TextFont replaces only size and weight, so a new family on the widget can still change the
    // width.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void Pill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // Half the height rounds both ends fully, whatever the height.
    const double radius = m_look.Radius.value_or(box.height() / 2);
    const QBrush* keyed = m_fillKey.isEmpty() ? nullptr : ResourceBrush(m_registry, m_fillKey);
    if (m_look.Fill.isValid() || keyed) {
        painter.setPen(Qt::NoPen);
        // The look's own colour wins over the key; the condition above guarantees that keyed is
        // not null when it is read here.
        painter.setBrush(m_look.Fill.isValid() ? QBrush(m_look.Fill) : *keyed);
        painter.drawRoundedRect(box, radius, radius);
    }
    if (const QBrush* border = m_borderKey.isEmpty() ? nullptr : ResourceBrush(m_registry, m_borderKey)) {
        // Half a pixel in, so that the whole line falls on the pill's own pixels.
        const QRectF line = box.adjusted(0.5, 0.5, -0.5, -0.5);
        // The radius shrinks with the inset, so the border follows the fill's edge: a pill 20 high
        // with the default radius of 10 gets 9.5. A Radius of 0 stays 0 instead of turning
        // negative.
        const double lineRadius = std::max(0.0, std::min(radius - 0.5, line.height() / 2));
        painter.setPen(QPen(*border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(line, lineRadius, lineRadius);
    }
    painter.setFont(TextFont());
    painter.setPen(m_look.TextColor.isValid() ? m_look.TextColor : ResourceTextColor(m_registry, m_textKey));
    painter.drawText(box.adjusted(m_look.SidePadding, 0, -m_look.SidePadding, 0), Qt::AlignCenter, m_text);
}

} // namespace velmor
