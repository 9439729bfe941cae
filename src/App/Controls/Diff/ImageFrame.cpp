/*
 * Paints one image centred in a bordered box. Room, FitSize and ImageRect derive the target from
 * the current widget size at each paint, so a resize needs no stored geometry.
 */
#include "App/Controls/Diff/ImageFrame.h"

#include "App/Controls/PaintResources.h"
#include "App/Themes/ResourceKeys.h"

#include <QPainter>

#include <algorithm>

namespace velmor {

namespace {

const QColor BorderColor = QColor::fromRgba(0xFF808080);

} // namespace

ImageFrame::ImageFrame(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ImageFrame::SetImage(QImage image, QImage preview)
{
    m_image = std::move(image);
    m_preview = std::move(preview);
    update();
}

QSize ImageFrame::Room() const
{
    // Border and padding on every side.
    return size() - QSize(2 * (1 + Padding), 2 * (1 + Padding));
}

QSize ImageFrame::FitSize(QSize image, QSize room)
{
    if (image.isEmpty() || room.isEmpty())
        return {};
    const double scale = std::min({1.0, static_cast<double>(room.width()) / image.width(), static_cast<double>(room.height()) / image.height()});
    // At least 1 pixel a side, so a very thin image stays visible: 10000 × 2 in a 100 × 100 room
    // becomes 100 × 1, not 100 × 0.
    return {std::max(1, qRound(image.width() * scale)), std::max(1, qRound(image.height() * scale))};
}

QRect ImageFrame::ImageRect() const
{
    const QSize room = Room();
    const QSize shown = FitSize(m_image.size(), room);
    if (shown.isEmpty())
        return {};
    const int left = 1 + Padding + (room.width() - shown.width()) / 2;
    const int top = 1 + Padding + (room.height() - shown.height()) / 2;
    return QRect(QPoint(left, top), shown);
}

void ImageFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (const QBrush* background = ResourceBrush(ResourceKeys::DiffFillerBackground))
        painter.fillRect(rect(), *background);
    painter.setPen(BorderColor);
    // A 1-pixel outline reaches one pixel past the rectangle's width and height, so both are
    // reduced to keep it inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect target = ImageRect();
    if (target.isEmpty())
        return;
    // After a resize the preview may no longer match the target; the full image is then scaled
    // instead.
    if (m_preview.size() == target.size()) {
        painter.drawImage(target.topLeft(), m_preview);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != m_image.size());
    painter.drawImage(target, m_image);
}

} // namespace velmor
