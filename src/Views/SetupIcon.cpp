/*
 * Hands a stored geometry and stroke width to the shared icon painter at the widget's current
 * size. The brush is looked up by key on each paint; when none is found, nothing is drawn.
 */
#include "Views/SetupIcon.h"

#include "App/Controls/Icon.h"
#include "Views/SetupResources.h"

#include <QPainter>

namespace velmor {

SetupIcon::SetupIcon(Geometry data, QStringView brushKey, double strokeThickness, QWidget* parent)
    : QWidget(parent)
    , m_data(std::move(data))
    , m_brushKey(brushKey.toString())
    , m_strokeThickness(strokeThickness)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SetupIcon::paintEvent(QPaintEvent*)
{
    const QBrush* brush = SetupResources::Brush(m_brushKey);
    if (!brush)
        return;
    QPainter painter(this);
    Icon::Paint(painter, size(), m_data, *brush, m_strokeThickness, false);
}

} // namespace velmor
