/*
 * Draws icon shapes, either as a widget or through the static Paint() on another painter. The
 * widget's setters store a value and ask for a repaint; paintEvent() then resolves shape and
 * colour anew and calls Paint(). That draws directly with Draw() or, when CanCopy() holds, draws
 * once into an image and copies it from a table shared by the icons of the thread. Whatever alters
 * the pixels of a kept drawing has to be part of PictureKey, or an old image would be shown.
 */
#include "App/Controls/Icon.h"

#include "App/Controls/PaintResources.h"

#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmor {

namespace {

// The icons' design box.
constexpr double DesignSize = 16;

} // namespace

Icon::Icon(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

Geometry Icon::Data() const
{
    if (m_data || m_dataKey.isEmpty())
        return m_data;
    return ResourceGeometry(m_registry, m_dataKey);
}

void Icon::SetData(Geometry data)
{
    m_data = std::move(data);
    update();
}

void Icon::SetDataKey(const QString& key)
{
    m_dataKey = key;
    update();
}

void Icon::SetForeground(const QColor& color)
{
    m_foreground = color;
    update();
}

void Icon::ResetForeground()
{
    m_foreground.reset();
    update();
}

void Icon::SetForegroundKey(const QString& key)
{
    m_foregroundKey = key;
    update();
}

void Icon::SetRegistry(const ResourceRegistry* registry)
{
    // The pointer is kept but not owned, and the keys are read through it at each paint, so the
    // registry has to stay alive while it is set here.
    m_registry = registry;
    update();
}

void Icon::SetStrokeThickness(double thickness)
{
    m_strokeThickness = thickness;
    update();
}

void Icon::SetIsFilled(bool filled)
{
    m_isFilled = filled;
    update();
}

QBrush Icon::ForegroundBrush() const
{
    if (m_foreground)
        return *m_foreground;
    // A key that finds no brush falls through to the palette.
    if (!m_foregroundKey.isEmpty())
        if (const QBrush* brush = ResourceBrush(m_registry, m_foregroundKey))
            return *brush;
    return palette().color(foregroundRole());
}

void Icon::paintEvent(QPaintEvent*)
{
    const Geometry data = Data();
    if (!data)
        return;
    QPainter painter(this);
    Paint(painter, size(), data, ForegroundBrush(), m_strokeThickness, m_isFilled);
}

namespace {

void Draw(QPainter& painter, QSizeF box, const QPainterPath& data, const QBrush& foreground, double strokeThickness, bool filled,
    Qt::PenCapStyle cap)
{
    // A box of 32 by 16 gives a scale of 1 and a shift of 8 to the right. The pen is scaled with
    // the shape: a stroke of 1.3 in a box of 32 by 32 comes out 2.6 wide.
    const double scale = std::min(box.width(), box.height()) / DesignSize;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate((box.width() - DesignSize * scale) / 2, (box.height() - DesignSize * scale) / 2);
    painter.scale(scale, scale);
    if (filled)
        painter.fillPath(data, foreground);
    else
        painter.strokePath(data, QPen(foreground, strokeThickness, Qt::SolidLine, cap, Qt::RoundJoin));
    painter.restore();
}

// One kept drawing: what it shows and at what device size and pixel ratio.
struct PictureKey
{
    // The address serves as identity and is not followed; Picture holds the weak pointer that
    // tells whether the shape still lives.
    const QPainterPath* Shape;
    QSize Pixels;
    qreal PixelRatio;
    QRgb Color;
    double StrokeThickness;
    bool Filled;
    Qt::PenCapStyle Cap;

    bool operator==(const PictureKey&) const = default;
};

size_t qHash(const PictureKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.Shape, key.Pixels.width(), key.Pixels.height(), key.PixelRatio, key.Color, key.StrokeThickness,
        key.Filled, static_cast<int>(key.Cap));
}

struct Picture
{
    // The geometry drawn: a new one at the address of a dead one is not mistaken for it.
    std::weak_ptr<const QPainterPath> Shape;
    QImage Image;
};

// Drawings of icons, per thread; it starts afresh once it holds this many.
constexpr qsizetype MaxPictures = 1024;
// Each thread has its own table, so no lock is needed.
thread_local QHash<PictureKey, Picture> pictures;

// Whether the box lands on whole device pixels, unrotated and unsheared, in a raster
// painter that composes plainly, so that a copy of a kept drawing is exactly the drawing.
bool CanCopy(const QPainter& painter, QSizeF box, const QBrush& foreground)
{
    // At a scale of 1.25 a box of 16 covers 20 whole pixels and can be copied; a box of 18 would
    // cover 22.5 and is drawn directly.
    const QTransform device = painter.deviceTransform();
    const auto whole = [](qreal value) { return value == std::floor(value); };
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver && foreground.style() == Qt::SolidPattern &&
           device.type() <= QTransform::TxScale && device.m11() == device.m22() && device.m11() > 0 && whole(device.dx()) &&
           whole(device.dy()) && whole(box.width() * device.m11()) && whole(box.height() * device.m11());
}

} // namespace

void Icon::Paint(QPainter& painter, QSizeF box, const Geometry& data, const QBrush& foreground, double strokeThickness, bool filled,
    Qt::PenCapStyle cap)
{
    if (!data || box.width() <= 0 || box.height() <= 0)
        return;
    // A filled shape has no outline, so a zero stroke is valid for it.
    if (!std::isfinite(strokeThickness) || strokeThickness < 0 || (!filled && strokeThickness == 0))
        return;
    if (!CanCopy(painter, box, foreground)) {
        Draw(painter, box, *data, foreground, strokeThickness, filled, cap);
        return;
    }
    const qreal ratio = painter.deviceTransform().m11();
    // One colour value can stand for the brush because CanCopy() let only solid brushes through.
    const PictureKey key{data.get(), (box * ratio).toSize(), ratio, foreground.color().rgba(), strokeThickness, filled, cap};
    auto it = pictures.find(key);
    if (it == pictures.end() || it->Shape.expired()) {
        // Clearing invalidates the iterator, which is set again by the insert below.
        if (pictures.size() >= MaxPictures)
            pictures.clear();
        QImage image(key.Pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends this painter before the image is changed and moved into the
            // table.
            QPainter imagePainter(&image);
            imagePainter.scale(ratio, ratio);
            Draw(imagePainter, box, *data, foreground, strokeThickness, filled, cap);
        }
        // With the ratio set, drawImage() takes the image at its logical size: 24 pixels at a
        // ratio of 1.5 count as 16 units, which the painter's own scale turns back into 24 pixels.
        image.setDevicePixelRatio(ratio);
        // The shape is stored as a weak pointer, so a kept drawing does not keep its geometry
        // alive.
        it = pictures.insert(key, Picture{data, std::move(image)});
    }
    painter.drawImage(QPointF(0, 0), it->Image);
}

} // namespace velmor
