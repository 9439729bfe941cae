#include "App/Controls/Diff/CardFrame.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace velmor {

namespace {

// The side of a tile's corner square: the arc and its antialiased pixels lie within it,
// so that the tile's middle row and column are plain edge.
int CornerOf(double radius)
{
    return static_cast<int>(std::ceil(radius)) + 2;
}

// The frame drawn straight at a size: the look the tiles copy.
void PaintDirect(QPainter& painter, QSizeF size, const QBrush* fill, const QBrush* border, double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(border ? QPen(*border, 1) : QPen(Qt::NoPen));
    painter.setBrush(fill ? *fill : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

struct TileKey
{
    QRgb Fill;
    QRgb Border;
    double Radius;
    double Ratio;
    QSize Size;

    bool operator==(const TileKey&) const = default;
};

size_t qHash(const TileKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.Fill, key.Border, key.Radius, key.Ratio, key.Size.width(), key.Size.height());
}

// The colour a brush paints with; none for a brush that is not one plain colour.
std::optional<QRgb> PlainColour(const QBrush* brush)
{
    if (!brush)
        return qRgba(0, 0, 0, 0);
    if (brush->style() != Qt::SolidPattern || !brush->transform().isIdentity())
        return std::nullopt;
    return brush->color().rgba();
}

// The frame drawn at the tile's size, in device pixels at its ratio.
QImage Tile(const TileKey& key, const QBrush* fill, const QBrush* border)
{
    static std::mutex guard;
    static QHash<TileKey, QImage> tiles;
    const std::lock_guard lock(guard);
    const auto found = tiles.constFind(key);
    if (found != tiles.constEnd())
        return *found;
    // Looks come and go with themes; a handful are ever in use at once.
    if (tiles.size() >= 32)
        tiles.clear();
    QImage tile((QSizeF(key.Size) * key.Ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    tile.setDevicePixelRatio(key.Ratio);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    PaintDirect(painter, key.Size, fill, border, key.Radius);
    painter.end();
    tiles.insert(key, tile);
    return tile;
}

// A stretch of the frame along one axis and the stretch of the tile it comes from.
struct Span
{
    int Target;
    int TargetLength;
    int Source;
    int SourceLength;
    // The stretch between the corners, of the tile's middle pixel.
    bool Middle = false;
};

// Along an axis of `length`: the two corners as drawn and the middle stretched from the
// tile's middle pixel; a frame no longer than the tile comes from it whole.
std::vector<Span> SpansOf(int length, int corner)
{
    if (length <= 2 * corner)
        return {{0, length, 0, length}};
    return {{0, corner, 0, corner}, {corner, length - 2 * corner, corner, 1, true}, {length - corner, corner, corner + 1, corner}};
}

} // namespace

void CardFrame::Paint(QPainter& painter, QSize size, const QBrush* fill, const QBrush* border, double radius)
{
    const int corner = CornerOf(radius);
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const std::optional<QRgb> fillColour = PlainColour(fill);
    const std::optional<QRgb> borderColour = PlainColour(border);
    // The tile stretches whole device pixels at a plain transform.
    if (!fillColour || !borderColour || ratio != std::floor(ratio) || painter.transform().type() > QTransform::TxTranslate || size.isEmpty()) {
        PaintDirect(painter, size, fill, border, radius);
        return;
    }
    const std::vector<Span> columns = SpansOf(size.width(), corner);
    const std::vector<Span> rows = SpansOf(size.height(), corner);
    const QSize tileSize(std::min(size.width(), 2 * corner + 1), std::min(size.height(), 2 * corner + 1));
    const QImage tile = Tile({*fillColour, *borderColour, radius, ratio, tileSize}, fill, border);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const Span& row : rows) {
        for (const Span& column : columns) {
            const QRect target(column.Target, row.Target, column.TargetLength, row.TargetLength);
            // The inside is the fill alone.
            if (column.Middle && row.Middle) {
                if (fill)
                    painter.fillRect(target, *fill);
                continue;
            }
            const QRectF source(column.Source * ratio, row.Source * ratio, column.SourceLength * ratio, row.SourceLength * ratio);
            painter.drawImage(QRectF(target), tile, source);
        }
    }
    painter.restore();
}

QRegion CardFrame::Mask(QSize size, double radius)
{
    const int corner = CornerOf(radius);
    const int side = 2 * corner + 1;
    const int w = size.width();
    const int h = size.height();
    if (w <= 2 * corner || h <= 0) {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
        return QRegion(outline.toFillPolygon().toPolygon());
    }
    // The rows of the region of a rounded rectangle as wide as a tile and as high as the
    // frame or a tile: the same outline, so the same pixels, as the frame has along its
    // corners, whatever its width.
    struct Row
    {
        int Left;
        int Right;
    };
    const int tileHeight = std::min(h, side);
    static QHash<std::pair<double, int>, std::vector<Row>> tiles;
    auto found = tiles.find({radius, tileHeight});
    if (found == tiles.end()) {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(0, 0, side, tileHeight), radius, radius);
        std::vector<Row> rows(static_cast<size_t>(tileHeight), Row{side, 0});
        for (const QRect& rect : QRegion(outline.toFillPolygon().toPolygon())) {
            for (int y = std::max(rect.top(), 0); y <= std::min(rect.bottom(), tileHeight - 1); ++y) {
                Row& row = rows[static_cast<size_t>(y)];
                row.Left = std::min(row.Left, rect.left());
                row.Right = std::max(row.Right, rect.right() + 1);
            }
        }
        found = tiles.insert({radius, tileHeight}, std::move(rows));
    }
    const std::vector<Row>& rows = *found;
    std::vector<QRect> rects;
    rects.reserve(rows.size());
    // One rectangle for rows of the same span (a region's rectangles are banded that way).
    const auto add = [&](QRect rect) {
        if (rect.isEmpty())
            return;
        if (!rects.empty() && rects.back().left() == rect.left() && rects.back().right() == rect.right()
            && rects.back().bottom() + 1 == rect.top())
            rects.back().setBottom(rect.bottom());
        else
            rects.push_back(rect);
    };
    const auto addRow = [&](int y, const Row& row) { add(QRect(row.Left, y, w - (side - row.Right) - row.Left, 1)); };
    for (const Span& span : SpansOf(h, corner)) {
        if (span.Middle) {
            add(QRect(0, span.Target, w, span.TargetLength));
            continue;
        }
        for (int y = 0; y < span.TargetLength; ++y)
            addRow(span.Target + y, rows[static_cast<size_t>(span.Source + y)]);
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

} // namespace velmor
