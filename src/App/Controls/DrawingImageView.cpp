/*
 * Paints the picture found under a resource key and reports its extent as the size hint. ImageOf()
 * looks it up on each call, and a missing registry, an empty or unknown key and a value of another
 * kind all give null: a hint of 0 by 0 and no painting.
 */
#include "App/Controls/DrawingImageView.h"

#include "App/Themes/DrawingImage.h"
#include "App/Themes/ResourceRegistry.h"

#include <QPainter>

#include <cmath>

namespace velmor {

namespace {

ImageSource ImageOf(const QString& key)
{
    const ResourceRegistry* registry = ResourceRegistry::Current();
    const ResourceValue* value = registry && !key.isEmpty() ? registry->Find(key).Value : nullptr;
    const ImageSource* image = value ? std::get_if<ImageSource>(value) : nullptr;
    return image ? *image : nullptr;
}

} // namespace

DrawingImageView::DrawingImageView(QWidget* parent)
    : QWidget(parent)
{
}

void DrawingImageView::SetImageKey(const QString& key)
{
    m_imageKey = key;
    // The hint depends on the key, so layouts have to ask for it again.
    updateGeometry();
    update();
}

QSize DrawingImageView::sizeHint() const
{
    const ImageSource image = ImageOf(m_imageKey);
    if (!image)
        return {0, 0};
    const QSizeF extent = image->Extent().size();
    return {static_cast<int>(std::ceil(extent.width())), static_cast<int>(std::ceil(extent.height()))};
}

void DrawingImageView::paintEvent(QPaintEvent*)
{
    if (const ImageSource image = ImageOf(m_imageKey)) {
        QPainter painter(this);
        image->Paint(painter, rect());
    }
}

} // namespace velmor
