// The image comparison: captions, scaling, refusing huge images, stale decodes and release.
#include "App/Controls/Diff/ImageDiffView.h"
#include "App/Controls/Diff/ImageFrame.h"
#include "ImageTestSupport.h"
#include "settle/Settle.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <array>

namespace velmor {
namespace {

using test::HugeDeclaredPng;
using test::Png;

// The view is shown because hiding it releases the bitmaps. Setting an image starts a decode that
// ends later, so a test calls Settle before it reads a caption or a bitmap.
class ImageDiffViewTest : public ::testing::Test
{
protected:
    ImageDiffViewTest()
    {
        view.resize(800, 500);
        view.show();
    }

    // Waits up to ten seconds for the decodes. A failed assertion leaves this helper alone and not
    // the test, so the checks after it still run.
    static void Settle() { ASSERT_TRUE(test::Settle(QDeadlineTimer(10'000))); }

    std::array<QString, 2> Captions() const { return {view.LeftSide().Label()->text(), view.RightSide().Label()->text()}; }

    ImageDiffView view;
};

TEST_F(ImageDiffViewTest, CaptionsNameTheSizesOrWhyThereIsNoPicture)
{
    const QByteArray red = Png({40, 30}, Qt::red);
    const QByteArray garbage("this is not a picture at all");
    // The length of 12 is given because the literal contains zero bytes, at which the plain
    // constructor would stop. With the 20 letters behind it the data is 32 bytes long, as the
    // caption expects.
    const QByteArray unknownFormat = QByteArray("RIFF\x10\x00\x00\x00XXXX", 12) + QByteArray(20, 'x');
    struct Case
    {
        const char* name;
        QByteArray left;
        QByteArray right;
        std::array<QString, 2> captions;
    };
    const QString redCaption = QStringLiteral(": 40 × 30 · %1 B").arg(red.size());
    // No bytes and an empty array both mean that there is no image, while bytes that cannot be
    // shown give their length instead. The expected captions stand left first, as Captions returns
    // them.
    const Case cases[] = {
        {"an added image has no left picture", {}, red, {QStringLiteral("Before: no image"), QStringLiteral("After") + redCaption}},
        {"zero bytes count as no image", QByteArray(""), red, {QStringLiteral("Before: no image"), QStringLiteral("After") + redCaption}},
        {"a removed image has no right picture", red, {}, {QStringLiteral("Before") + redCaption, QStringLiteral("After: no image")}},
        {"garbage cannot be previewed and leaves the other side alone", garbage, red,
         {QStringLiteral("Before: cannot preview (28 B)"), QStringLiteral("After") + redCaption}},
        {"an unknown format cannot be previewed", red, unknownFormat,
         {QStringLiteral("Before") + redCaption, QStringLiteral("After: cannot preview (32 B)")}},
        {"a declared size over the cap is refused undecoded", HugeDeclaredPng(), red,
         {QStringLiteral("Before: cannot preview (%1 B)").arg(HugeDeclaredPng().size()), QStringLiteral("After") + redCaption}},
    };
    // One view serves the whole table, so a case also shows that the picture of the case before is
    // replaced or removed.
    for (const Case& c : cases) {
        view.SetLeftImage(c.left);
        view.SetRightImage(c.right);
        Settle();
        EXPECT_EQ(Captions(), c.captions) << c.name;
        // The multiplication sign appears just in captions that name a picture size, so caption
        // and bitmap must agree on whether there is a picture.
        EXPECT_EQ(view.LeftSide().Bitmap().isNull(), !c.captions[0].contains(QStringLiteral(" × "))) << c.name;
        EXPECT_EQ(view.RightSide().Bitmap().isNull(), !c.captions[1].contains(QStringLiteral(" × "))) << c.name;
    }
}

TEST_F(ImageDiffViewTest, ALargeImageIsScaledIntoItsColumnAndASmallOneIsNotEnlarged)
{
    view.SetLeftImage(Png({3000, 1500}, Qt::blue));
    view.SetRightImage(Png({16, 16}, Qt::green));
    Settle();
    const ImageFrame& large = view.LeftSide().Frame();
    const QRect shown = large.ImageRect();
    // The space left for the picture: the frame without its padding and one more pixel on each
    // side.
    const QRect room = large.rect().adjusted(ImageFrame::Padding + 1, ImageFrame::Padding + 1, -ImageFrame::Padding - 1, -ImageFrame::Padding - 1);
    EXPECT_EQ(shown.width(), room.width());
    // The image is twice as wide as high, so the width decides the scale: in a room 300 wide it
    // would be shown as 300 × 150. One pixel is allowed for rounding.
    EXPECT_NEAR(shown.height(), room.width() / 2, 1);
    EXPECT_TRUE(room.contains(shown));
    const ImageFrame& small = view.RightSide().Frame();
    EXPECT_EQ(small.ImageRect().size(), QSize(16, 16));
    EXPECT_EQ(small.ImageRect().center(), small.rect().center());

    const QImage grab = view.grab().toImage();
    // ImageRect is in the frame's coordinates and the grabbed picture in the view's, so the
    // frame's origin is added. The pixels match one to one at a device pixel ratio of 1.
    const QPoint largeOrigin = large.mapTo(&view, QPoint());
    EXPECT_EQ(grab.pixelColor(largeOrigin + shown.topLeft() + QPoint(1, 1)), QColor(Qt::blue));
    EXPECT_EQ(grab.pixelColor(largeOrigin + shown.bottomRight() - QPoint(1, 1)), QColor(Qt::blue));
    const QPoint smallOrigin = small.mapTo(&view, QPoint());
    const QRect icon = small.ImageRect().translated(smallOrigin);
    // The small image is drawn unscaled, so its corner pixels have the full colour and the pixels
    // just outside them do not.
    EXPECT_EQ(grab.pixelColor(icon.topLeft()), QColor(Qt::green));
    EXPECT_EQ(grab.pixelColor(icon.bottomRight()), QColor(Qt::green));
    EXPECT_NE(grab.pixelColor(icon.topLeft() - QPoint(1, 1)), QColor(Qt::green));
    EXPECT_NE(grab.pixelColor(icon.bottomRight() + QPoint(1, 1)), QColor(Qt::green));
}

TEST_F(ImageDiffViewTest, ADecodeThatFinishesAfterANewerShowIsDropped)
{
    view.SetRightImage(Png({600, 400}, Qt::red));
    // While the decode runs, the caption is the label alone.
    EXPECT_EQ(view.RightSide().Label()->text(), QStringLiteral("After"));
    // The empty image has nothing to decode and takes effect while the red one may still be in
    // work. Settling lets that late result arrive, and it must not overwrite the newer state.
    view.SetRightImage({});
    Settle();
    EXPECT_EQ(view.RightSide().Label()->text(), QStringLiteral("After: no image"));
    EXPECT_TRUE(view.RightSide().Bitmap().isNull());
}

TEST_F(ImageDiffViewTest, HidingReleasesBothBitmapsAndShowingDecodesTheBytesAgain)
{
    view.SetLeftImage(Png({20, 10}, Qt::red));
    view.SetRightImage(Png({10, 20}, Qt::blue));
    Settle();
    ASSERT_FALSE(view.LeftSide().Bitmap().isNull());
    ASSERT_FALSE(view.RightSide().Bitmap().isNull());
    view.hide();
    // Read without settling: the bitmaps must be gone as soon as hide returns. The encoded bytes
    // are kept, which is what lets showing the view decode them again without another call to a
    // setter.
    EXPECT_TRUE(view.LeftSide().Bitmap().isNull());
    EXPECT_TRUE(view.RightSide().Bitmap().isNull());
    view.show();
    Settle();
    EXPECT_EQ(view.LeftSide().Bitmap().size(), QSize(20, 10));
    EXPECT_EQ(view.RightSide().Bitmap().size(), QSize(10, 20));
}

// Calls the decoder directly, with no view or event loop. A refusal comes back as a null image,
// and the 5 × 7 image at the end shows that an ordinary one passes with its size unchanged.
TEST(ImageDiffViewDecode, RefusesDeclaredSizesOverTheCapWithoutDecoding)
{
    EXPECT_TRUE(ImageDiffView::Decode(HugeDeclaredPng()).isNull());
    // Within the toolkit's own allocation limit, yet wider than a side may be.
    EXPECT_TRUE(ImageDiffView::Decode(Png({ImageDiffView::MaxSide + 1, 1}, Qt::red)).isNull());
    EXPECT_EQ(ImageDiffView::Decode(Png({5, 7}, Qt::red)).size(), QSize(5, 7));
}

} // namespace
} // namespace velmor
