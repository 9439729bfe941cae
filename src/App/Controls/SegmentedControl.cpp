/*
 * Paints a framed strip of choices in two layers: the control draws the frame, and each item
 * widget inside it draws its own fill, text and pip. Colours, corner radius and height are looked
 * up by resource key at each paint or size query, so no copy of them is kept here. Strip and item
 * heights derive from the same key and must change together.
 */
#include "App/Controls/SegmentedControl.h"

#include "App/Controls/PaintResources.h"
#include "App/Themes/ResourceKeys.h"

#include <QBoxLayout>
#include <QPainter>

namespace velmor {

namespace {

constexpr int ItemSidePadding = 12;
// Points, not pixels: at 96 dpi, 13 pixels are 13 * 72 / 96 = 9.75 points.
constexpr double ItemTextPoints = 13 * 0.75;
constexpr QSizeF PipSize(16, 3);
constexpr double PipRadius = 2;
constexpr double PipBottomMargin = 3;

} // namespace

SegmentedItem::SegmentedItem(const QString& text, QWidget* parent)
    : OneWayToggle(text, parent)
{
    setObjectName(QStringLiteral("SegmentedItem"));
    // Has Qt repaint the item when the pointer enters or leaves; paintEvent reads underMouse() and
    // would otherwise show an old state.
    setAttribute(Qt::WA_Hover);
    QFont itemFont = font();
    itemFont.setPointSizeF(ItemTextPoints);
    setFont(itemFont);
}

QSize SegmentedItem::sizeHint() const
{
    // Measured in the weight of the checked state, so that selecting an item neither widens it nor
    // cuts its text.
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    // The 2 taken off are the frame's top and bottom pixels: a height of 32 gives items of 30.
    return {QFontMetrics(bold).horizontalAdvance(text()) + 2 * ItemSidePadding,
        static_cast<int>(ResourceNumber(ResourceKeys::ToolbarControlHeight, 32)) - 2};
}

void SegmentedItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isChecked() || underMouse())
        if (const QBrush* fill = ResourceBrush(ResourceKeys::SelectionFillBrush))
            painter.fillRect(rect(), *fill);
    QFont textFont = font();
    if (isChecked())
        textFont.setWeight(QFont::DemiBold);
    painter.setFont(textFont);
    painter.setPen(ResourceTextColor(isChecked() ? ResourceKeys::TextPrimaryBrush : ResourceKeys::TextSecondaryBrush));
    painter.drawText(rect().adjusted(ItemSidePadding, 0, -ItemSidePadding, 0), Qt::AlignCenter, text());
    if (isChecked())
        if (const QBrush* accent = ResourceBrush(ResourceKeys::AccentBrush)) {
            // In an item 100 wide and 30 high the pip starts at x = (100 - 16) / 2 = 42 and y = 30
            // - 3 - 3 = 24.
            const QRectF pip(QPointF((width() - PipSize.width()) / 2, height() - PipBottomMargin - PipSize.height()), PipSize);
            painter.setPen(Qt::NoPen);
            painter.setBrush(*accent);
            painter.drawRoundedRect(pip, PipRadius, PipRadius);
        }
}

SegmentedControl::SegmentedControl(QWidget* parent)
    : ChoiceList(Qt::Horizontal, parent)
{
    // Items sit inside the 1-pixel frame.
    ItemLayout()->setContentsMargins(1, 1, 1, 1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SegmentedControl::sizeHint() const
{
    const QSize items = ChoiceList::sizeHint();
    return {items.width(), static_cast<int>(ResourceNumber(ResourceKeys::ToolbarControlHeight, 32))};
}

OneWayToggle* SegmentedControl::MakeItem(const QString& text)
{
    return new SegmentedItem(text, this);
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = ResourceRadius(ResourceKeys::ControlCornerRadius, 4);
    // A 1-pixel pen straddles its path, so the half-pixel inset puts the stroke on whole pixels
    // and inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QBrush* fill = ResourceBrush(ResourceKeys::ControlFillBrush);
    const QBrush* stroke = ResourceBrush(ResourceKeys::ControlStrokeBrush);
    painter.setBrush(fill ? *fill : Qt::NoBrush);
    painter.setPen(stroke ? QPen(*stroke, 1) : QPen(Qt::NoPen));
    painter.drawRoundedRect(frame, radius, radius);
}

} // namespace velmor
