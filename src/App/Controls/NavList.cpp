/*
 * Paints the items of a vertical navigation list and makes them for it. NavList aligns its layout
 * to the top and supplies a NavItem where its base asks for an item. NavItem measures itself in
 * sizeHint and draws itself in paintEvent from the same constants, so a change to one has to be
 * matched in the other. Brushes, icon and corner radius are looked up at each paint.
 */
#include "App/Controls/NavList.h"

#include "App/Controls/Icon.h"
#include "App/Controls/PaintResources.h"
#include "App/Themes/ResourceKeys.h"

#include <QBoxLayout>
#include <QPainter>

namespace velmor {

namespace {

constexpr int LeftPadding = 14;
constexpr int RightPadding = 12;
constexpr int MinimumHeight = 36;
constexpr QSizeF PillSize(3, 16);
constexpr double PillRadius = 2;
constexpr int IconSize = 16;
constexpr int IconSpacing = 14;

} // namespace

NavItem::NavItem(const QString& text, QWidget* parent)
    : OneWayToggle(text, parent)
{
    setObjectName(QStringLiteral("NavItem"));
    // Makes Qt repaint when the pointer enters or leaves, which the hover fill in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NavItem::SetIconKey(const QString& key)
{
    m_iconKey = key;
    // Going from no icon to one widens the size hint by 30 pixels, so the layout has to ask again.
    updateGeometry();
    update();
}

QSize NavItem::sizeHint() const
{
    // Measured in the weight of the checked state, so that the text still fits, and the hint stays
    // the same, when the item becomes checked.
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(bold);
    const int icon = m_iconKey.isEmpty() ? 0 : IconSize + IconSpacing;
    return {metrics.horizontalAdvance(text()) + icon + LeftPadding + RightPadding, std::max(MinimumHeight, metrics.height())};
}

void NavItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isChecked() || underMouse())
        if (const QBrush* fill = ResourceBrush(ResourceKeys::SelectionFillBrush)) {
            const double radius = ResourceRadius(ResourceKeys::ControlCornerRadius, 4);
            painter.setPen(Qt::NoPen);
            painter.setBrush(*fill);
            painter.drawRoundedRect(QRectF(rect()), radius, radius);
        }
    // Painted after the selection fill, which would otherwise cover the pill.
    if (isChecked())
        if (const QBrush* accent = ResourceBrush(ResourceKeys::AccentBrush)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*accent);
            painter.drawRoundedRect(QRectF(QPointF(0, (height() - PillSize.height()) / 2), PillSize), PillRadius, PillRadius);
        }
    int textLeft = LeftPadding;
    if (!m_iconKey.isEmpty()) {
        if (const Geometry icon = ResourceGeometry(m_iconKey)) {
            painter.save();
            painter.translate(LeftPadding, (height() - IconSize) / 2);
            Icon::Paint(painter, QSizeF(IconSize, IconSize), icon, palette().color(QPalette::WindowText), 1.3, false);
            painter.restore();
        }
        // Done even when the key finds no geometry, to match the room that sizeHint reserves for
        // any key that is not empty.
        textLeft += IconSize + IconSpacing;
    }
    QFont textFont = font();
    if (isChecked())
        textFont.setWeight(QFont::DemiBold);
    painter.setFont(textFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(textLeft, 0, -RightPadding, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

NavList::NavList(QWidget* parent)
    : ChoiceList(Qt::Vertical, parent)
{
    ItemLayout()->setAlignment(Qt::AlignTop);
}

OneWayToggle* NavList::MakeItem(const QString& text)
{
    return new NavItem(text, this);
}

} // namespace velmor
