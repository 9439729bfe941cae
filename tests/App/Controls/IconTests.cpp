// The icon control's drawing: scale by the smaller side and centring, round caps that make
// dots, filling, the cases that draw nothing, and kept drawings.
#include "App/Controls/Icon.h"
#include "App/Themes/Icons.h"
#include "App/Themes/PathData.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Draws into a transparent picture of `size`.
QImage Draw(QSize size, const QPainterPath& path, double thickness = 1.3, bool filled = false, Qt::PenCapStyle cap = Qt::RoundCap)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Icon::Paint(painter, size, std::make_shared<const QPainterPath>(path), Qt::black, thickness, filled, cap);
    return image;
}

QPainterPath IconPath(QStringView key)
{
    for (const Icons::GeometryRow& row : Icons::Geometries())
        if (row.Key == key)
            return PathData::Parse(row.Path);
    return {};
}

int Alpha(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

TEST(IconTest, ScalesByTheSmallerSideAndCentres)
{
    // A filled square from 4 to 12 in the 16-unit box.
    const QPainterPath square = PathData::Parse(u"M4 4h8v8H4z");
    struct Span
    {
        int FullFirst; // the first and last pixel the square covers wholly
        int FullLast;
        int EmptyBefore; // pixels it leaves clear
        int EmptyAfter;
    };
    struct Case
    {
        QSize Size;
        Span X;
        Span Y;
    };
    const Case cases[] = {
        {{16, 16}, {4, 11, 3, 12}, {4, 11, 3, 12}},
        {{14, 14}, {4, 9, 2, 11}, {4, 9, 2, 11}},     // 3.5 to 10.5
        {{24, 24}, {6, 17, 5, 18}, {6, 17, 5, 18}},   // scale 1.5
        {{40, 20}, {15, 24, 14, 25}, {5, 14, 4, 15}}, // scale 1.25, 10 from the left
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.Size.width() << "x" << row.Size.height());
        const QImage image = Draw(row.Size, square, 1.3, true);
        const int midX = (row.X.FullFirst + row.X.FullLast) / 2;
        const int midY = (row.Y.FullFirst + row.Y.FullLast) / 2;
        EXPECT_EQ(Alpha(image, row.X.FullFirst, row.Y.FullFirst), 255);
        EXPECT_EQ(Alpha(image, row.X.FullLast, row.Y.FullLast), 255);
        EXPECT_EQ(Alpha(image, row.X.EmptyBefore, midY), 0);
        EXPECT_EQ(Alpha(image, row.X.EmptyAfter, midY), 0);
        EXPECT_EQ(Alpha(image, midX, row.Y.EmptyBefore), 0);
        EXPECT_EQ(Alpha(image, midX, row.Y.EmptyAfter), 0);
    }
}

TEST(IconTest, OutlinesGrowWithTheIconAndDoNotFill)
{
    const QPainterPath square = PathData::Parse(u"M4 4h8v8H4z");
    const QImage small = Draw({16, 16}, square);
    EXPECT_EQ(Alpha(small, 8, 8), 0);
    EXPECT_GT(Alpha(small, 8, 4), 0);
    // At 32 the 1.3-unit stroke is 2.6 pixels: the row below the edge's centre is covered too.
    const QImage large = Draw({32, 32}, square);
    EXPECT_EQ(Alpha(large, 16, 8), 255);
    EXPECT_EQ(Alpha(large, 16, 7), 255);
    EXPECT_EQ(Alpha(large, 16, 16), 0);
}

TEST(IconTest, TheWarningDotShowsOnlyWithRoundCaps)
{
    const QPainterPath warning = IconPath(u"Icon.Warning");
    // At 32 pixels the dot is a round cap of radius 1.3 about (16, 24).
    EXPECT_GT(Alpha(Draw({32, 32}, warning, 1.3, false, Qt::RoundCap), 16, 24), 192);
    EXPECT_LT(Alpha(Draw({32, 32}, warning, 1.3, false, Qt::FlatCap), 16, 24), 32);
}

TEST(IconTest, DrawsNothingWithoutABoxOrAUsableStroke)
{
    const QPainterPath square = PathData::Parse(u"M4 4h8v8H4z");
    const auto blank = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return false;
        return true;
    };
    EXPECT_TRUE(blank(Draw({16, 16}, square, -1)));
    EXPECT_TRUE(blank(Draw({16, 16}, square, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(blank(Draw({16, 16}, square, std::numeric_limits<double>::infinity(), true)));
    EXPECT_TRUE(blank(Draw({16, 16}, square, 0)));
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const Geometry shape = std::make_shared<const QPainterPath>(square);
    Icon::Paint(painter, QSizeF(0, 16), shape, Qt::black, 1.3, true);
    Icon::Paint(painter, QSizeF(16, -1), shape, Qt::black, 1.3, true);
    Icon::Paint(painter, QSizeF(16, 16), nullptr, Qt::black, 1.3, true);
    painter.end();
    EXPECT_TRUE(blank(image));
}

int Differences(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

// `shape` drawn at `size` in `color` at a whole-pixel `offset` into a picture of that pixel
// ratio, either straight or recorded first and played back, which draws afresh every time.
QImage DrawAt(const Geometry& shape, QSize size, QColor color, QPoint offset, qreal ratio, bool recorded)
{
    QImage image((size + QSize(offset.x(), offset.y())) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(offset);
    if (!recorded) {
        Icon::Paint(painter, size, shape, color, 1.3, false);
        return image;
    }
    QPicture picture;
    QPainter recorder(&picture);
    Icon::Paint(recorder, size, shape, color, 1.3, false);
    recorder.end();
    picture.play(&painter);
    painter.end();
    return image;
}

TEST(IconTest, AKeptDrawingIsTheDrawingInItsColourAndPlace)
{
    const Geometry settings = std::make_shared<const QPainterPath>(IconPath(u"Icon.Settings"));
    const Geometry warning = std::make_shared<const QPainterPath>(IconPath(u"Icon.Warning"));
    struct Case
    {
        Geometry Shape;
        QSize Size;
        QRgb Color;
        QPoint Offset;
        qreal Ratio;
    };
    const Case cases[] = {
        {settings, {16, 16}, 0xFF102030, {0, 0}, 1},
        {settings, {16, 16}, 0xFF102030, {3, 5}, 1},  // kept: copied to another place
        {settings, {16, 16}, 0x80C42B1C, {0, 0}, 1},  // another colour, translucent
        {settings, {40, 20}, 0xFF102030, {1, 0}, 1},  // another size
        {warning, {16, 16}, 0xFF102030, {0, 0}, 1},   // another shape at the same size
        {settings, {16, 16}, 0xFF102030, {2, 1}, 2},  // twice the pixels
        {settings, {16, 16}, 0xFF102030, {0, 0}, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.Size.width() << "x" << row.Size.height() << " at " << row.Offset.x() << ","
                                        << row.Offset.y() << " ratio " << row.Ratio << " #" << std::hex << row.Color);
        const QColor color = QColor::fromRgba(row.Color);
        const QImage fresh = DrawAt(row.Shape, row.Size, color, row.Offset, row.Ratio, true);
        EXPECT_EQ(Differences(DrawAt(row.Shape, row.Size, color, row.Offset, row.Ratio, false), fresh), 0);
        EXPECT_EQ(Differences(DrawAt(row.Shape, row.Size, color, row.Offset, row.Ratio, false), fresh), 0);
    }
}

} // namespace
} // namespace velmor
