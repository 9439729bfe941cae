// The card frame put together from its tile against the rounded outline stroked straight,
// and its mask against the outline's own region, at sizes around the tile's.
#include "App/Controls/Diff/CardFrame.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace velmor {
namespace {

constexpr double Radius = 10;

const QSize Sizes[] = {{640, 400}, {300, 36}, {26, 26}, {25, 25}, {24, 60}, {640, 16}, {60, 3}, {1, 1}};

QImage Blank(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 0, 255));
    return image;
}

// The largest difference of one channel between two images of one size.
int LargestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                                std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

TEST(CardFrameTest, TheTiledFrameLooksLikeTheStrokedOutline)
{
    // A translucent border over an opaque fill, as the light and dark looks have it; and
    // no border.
    const QBrush fill(QColor(0x25, 0x27, 0x2B));
    const QBrush border(QColor(255, 255, 255, 0x1C));
    for (const QBrush* edge : {&border, static_cast<const QBrush*>(nullptr)}) {
        for (const QSize size : Sizes) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << (edge ? " bordered" : ""));
            QImage stroked = Blank(size);
            {
                QPainter painter(&stroked);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(edge ? QPen(*edge, 1) : QPen(Qt::NoPen));
                painter.setBrush(fill);
                painter.drawRoundedRect(QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);
            }
            QImage tiled = Blank(size);
            {
                QPainter painter(&tiled);
                CardFrame::Paint(painter, size, &fill, edge, Radius);
            }
            EXPECT_LE(LargestDifference(stroked, tiled), 1);
        }
    }
}

TEST(CardFrameTest, TheMaskIsTheOutlinesRegion)
{
    for (const QSize size : Sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        QPainterPath outline;
        outline.addRoundedRect(QRectF(QPointF(0, 0), size), Radius, Radius);
        EXPECT_EQ(CardFrame::Mask(size, Radius), QRegion(outline.toFillPolygon().toPolygon()));
    }
}

} // namespace
} // namespace velmor
