#include "App/Controls/Pill.h"

#include "App/Controls/PaintResources.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>


namespace velmor {

namespace {

constexpr int PillSidePadding = 8;
constexpr int EndPadding = 2;
// 12 logical pixels, set in points.
constexpr double TextPoints = 12 * 0.75;

} // namespace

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

void Pill::SetTextKey(const QString& key)
{
    m_textKey = key;
    update();
}

QFont Pill::TextFont() const
{
    QFont pillFont = font();
    pillFont.setPointSizeF(TextPoints);
    return pillFont;
}

QSize Pill::sizeHint() const
{
    const QFontMetrics metrics(TextFont());
    return {metrics.horizontalAdvance(m_text) + 2 * PillSidePadding, metrics.height() + 2 * EndPadding};
}

void Pill::changeEvent(QEvent* event)
{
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
    const double radius = box.height() / 2;
    if (const QBrush* fill = m_fillKey.isEmpty() ? nullptr : ResourceBrush(m_registry, m_fillKey)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*fill);
        painter.drawRoundedRect(box, radius, radius);
    }
    painter.setFont(TextFont());
    painter.setPen(ResourceTextColor(m_registry, m_textKey));
    painter.drawText(box.adjusted(PillSidePadding, EndPadding, -PillSidePadding, -EndPadding), Qt::AlignCenter, m_text);
}

} // namespace velmor
