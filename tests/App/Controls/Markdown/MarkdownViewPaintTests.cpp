// The Markdown view as drawn and clicked: fills in both variants, the link colour, rounded
// corners, and links that open on a click but not at the end of a selection.
#include "MarkdownViewTestSupport.h"

#include "App/Controls/Diff/DiffViewTestSupport.h"
#include "App/Controls/Markdown/MarkdownBlockRole.h"
#include "App/Themes/ResourceKeys.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Composited;
using test::Near;

// A known opaque colour behind the view, so the pixel that a translucent fill must give can be
// worked out with Composited.
const QColor Ground(0xF0, 0xE0, 0xD0);

// The view on an opaque ground of its own, as a card would hold it.
struct PaintedView : test::MarkdownViewFixture
{
    QWidget Host;

    explicit PaintedView(ThemePreference variant)
        : MarkdownViewFixture(variant)
    {
        QPalette palette = Host.palette();
        palette.setColor(QPalette::Window, Ground);
        Host.setPalette(palette);
        Host.setAutoFillBackground(true);
        // Host is destroyed before the fixture base and would delete a view still parented to it,
        // so the destructor takes the view out again first.
        View->setParent(&Host);
        View->move(0, 0);
    }

    // The fixture owns the view.
    ~PaintedView() { View->setParent(nullptr); }

    // Sets the text before asking for the height, which depends on it. The tests rely on the fixed
    // width of 600: column 300 is the middle and 599 the last one.
    QImage Paint(const QString& markdown)
    {
        View->SetMarkdown(markdown);
        const int height = View->heightForWidth(600);
        View->resize(600, height);
        Host.resize(600, height + 20);
        return Host.grab().toImage();
    }

    // Looks only at frames directly under the root and returns the first of the kind, or an empty
    // rectangle if there is none.
    QRectF FrameRect(MarkdownFrameKind kind) const
    {
        QTextDocument* document = View->document();
        for (QTextFrame* frame : document->rootFrame()->childFrames()) {
            if (frame->frameFormat().intProperty(MarkdownProperty::FrameKind) == static_cast<int>(kind))
                return View->FrameRect(frame);
        }
        return {};
    }

    // The rectangle of the whole block holding the first occurrence of the text, in document
    // coordinates. These serve as picture coordinates too, because the view sits at 0,0 in Host
    // and is not scrolled.
    QRectF BlockRect(const QString& text) const
    {
        QTextDocument* document = View->document();
        const QTextBlock block = document->find(text).block();
        return document->documentLayout()->blockBoundingRect(block);
    }
};

class MarkdownViewPaintTest : public testing::TestWithParam<ThemePreference>
{
};

TEST_P(MarkdownViewPaintTest, CodeIsFilledWithRoundedCorners)
{
    PaintedView painted(GetParam());
    const QImage image = painted.Paint(QStringLiteral("```\ncode\n```"));
    const QRectF code = painted.FrameRect(MarkdownFrameKind::Code);
    ASSERT_FALSE(code.isEmpty());
    // The expected pixel is the theme's colour laid over the ground, not the theme's colour
    // itself.
    const QColor fill = Composited(painted.Color(ResourceKeys::DiffCodeBackground), Ground);
    // Four pixels in from the side at mid height is clear of the rounded corners and still inside
    // the fill.
    EXPECT_TRUE(Near(image.pixelColor(code.left() + 4, code.center().y()), fill)) << image.pixelColor(code.left() + 4, code.center().y()).name().toStdString();
    EXPECT_TRUE(Near(image.pixelColor(code.right() - 4, code.top() + 6), fill));
    // The outermost corner pixels must show the ground, which a square-cornered fill would cover.
    EXPECT_TRUE(Near(image.pixelColor(code.left(), code.top()), Ground));
    // A QRectF's right and bottom lie just past its last pixel, hence the 1 taken off each.
    EXPECT_TRUE(Near(image.pixelColor(code.right() - 1, code.bottom() - 1), Ground));
}

TEST_P(MarkdownViewPaintTest, SuggestionRowsAreFilledInsideARoundedBorder)
{
    PaintedView painted(GetParam());
    // The base comes before Paint, which sets the Markdown and measures it.
    painted.View->SetSuggestionBase(QStringLiteral("old"));
    const QImage image = painted.Paint(QStringLiteral("```suggestion\nnew\n```"));
    const QRectF removed = painted.BlockRect(QStringLiteral("old"));
    const QRectF added = painted.BlockRect(QStringLiteral("new"));
    const QRectF frame = painted.FrameRect(MarkdownFrameKind::Suggestion);
    // Samples 20 pixels from the frame's right edge, well past the short words, so no letter is
    // hit and the fill is shown to reach across the row.
    const auto far = [&](const QRectF& row) { return image.pixelColor(frame.right() - 20, row.center().y()); };
    EXPECT_TRUE(Near(far(removed), Composited(painted.Color(ResourceKeys::DiffRemovedBackground), Ground))) << far(removed).name().toStdString();
    EXPECT_TRUE(Near(far(added), Composited(painted.Color(ResourceKeys::DiffAddedBackground), Ground))) << far(added).name().toStdString();
    EXPECT_TRUE(Near(image.pixelColor(frame.left(), frame.top()), Ground));
    // The top edge is compared with the border over bare ground; no row's fill is expected beneath
    // it there.
    const QColor border = Composited(painted.Color(ResourceKeys::DiffThreadBorder), Ground);
    EXPECT_TRUE(Near(image.pixelColor(frame.center().x(), frame.top()), border, 6)) << image.pixelColor(frame.center().x(), frame.top()).name().toStdString();
}

TEST_P(MarkdownViewPaintTest, CodeAfterAParagraphIsRoundedAtTheTopToo)
{
    PaintedView painted(GetParam());
    const QImage image = painted.Paint(QStringLiteral("before\n\n```\ncode\n```\n\nafter"));
    // The fill starts its padding (8) above the code's text.
    const int top = static_cast<int>(painted.BlockRect(QStringLiteral("code")).top()) - 8;
    const QColor fill = Composited(painted.Color(ResourceKeys::DiffCodeBackground), Ground);
    // Three columns of the same top row: both outer pixels show the ground because of the
    // rounding, while column 20 is already past it and filled.
    EXPECT_TRUE(Near(image.pixelColor(0, top), Ground)) << image.pixelColor(0, top).name().toStdString();
    EXPECT_TRUE(Near(image.pixelColor(599, top), Ground));
    EXPECT_TRUE(Near(image.pixelColor(20, top), fill)) << image.pixelColor(20, top).name().toStdString();
}

TEST_P(MarkdownViewPaintTest, ASuggestionsBorderHugsItsRowsWithinTheWidth)
{
    PaintedView painted(GetParam());
    painted.View->SetSuggestionBase(QStringLiteral("old"));
    const QImage image = painted.Paint(QStringLiteral("before\n\n```suggestion\nnew\n```\n\nafter"));
    EXPECT_LE(painted.View->document()->size().width(), 600) << "no wider than the text, so no horizontal bar";
    // The border lies over the row's fill, right below the last row's padding.
    const QRectF added = painted.BlockRect(QStringLiteral("new"));
    // One row below the text block's bottom, rounded down to a whole pixel.
    const int line = static_cast<int>(added.bottom()) + 1;
    // Composited twice: the row's fill over the ground, then the border over that result, in the
    // order they are painted.
    const QColor fill = Composited(painted.Color(ResourceKeys::DiffAddedBackground), Ground);
    const QColor border = Composited(painted.Color(ResourceKeys::DiffThreadBorder), fill);
    EXPECT_TRUE(Near(image.pixelColor(300, line), border, 6)) << image.pixelColor(300, line).name().toStdString();
    // Column 599 is the last one in the view, so a frame even one pixel too wide would put its
    // right edge out of sight.
    EXPECT_TRUE(Near(image.pixelColor(599, static_cast<int>(added.center().y())), border, 6))
        << "the right edge is inside the view: " << image.pixelColor(599, static_cast<int>(added.center().y())).name().toStdString();
}

TEST_P(MarkdownViewPaintTest, AQuoteHasAThreePixelEdge)
{
    PaintedView painted(GetParam());
    const QImage image = painted.Paint(QStringLiteral("> quoted words\n> over two lines"));
    const QRectF text = painted.BlockRect(QStringLiteral("quoted"));
    const QColor edge = Composited(painted.Color(ResourceKeys::DiffSeparator), Ground);
    const int y = static_cast<int>(text.center().y());
    // Columns 0 and 2 have the edge's colour and column 4 is plain ground again, which brackets an
    // edge of three pixels.
    EXPECT_TRUE(Near(image.pixelColor(0, y), edge, 1)) << image.pixelColor(0, y).name().toStdString();
    EXPECT_TRUE(Near(image.pixelColor(2, y), edge, 1));
    EXPECT_TRUE(Near(image.pixelColor(4, y), Ground, 0));
    // With the edge on columns 0 to 2, this leaves 10 clear pixels before the text.
    EXPECT_EQ(text.left(), 13);
}

TEST_P(MarkdownViewPaintTest, ARuleIsOnePixelHigh)
{
    PaintedView painted(GetParam());
    const QImage image = painted.Paint(QStringLiteral("above\n\n---\n\nbelow"));
    const double above = painted.BlockRect(QStringLiteral("above")).bottom();
    const double below = painted.BlockRect(QStringLiteral("below")).top();
    const QColor rule = Composited(painted.Color(ResourceKeys::DiffSeparator), Ground);
    QList<int> ruled;
    // Walks down the middle column through the gap between the two paragraphs, where the rule is
    // the only thing drawn.
    for (int y = static_cast<int>(above); y < static_cast<int>(below); ++y) {
        // The second condition keeps plain ground from counting when a faint rule colour comes
        // within the tolerance of it.
        if (Near(image.pixelColor(300, y), rule, 1) && !Near(image.pixelColor(300, y), Ground, 0))
            ruled.append(y);
    }
    EXPECT_EQ(ruled.size(), 1) << ruled.size();
    // 8 between blocks, then 4 above the rule and 4 below it.
    EXPECT_EQ(below - above, 8 + 4 + 1 + 4 + 8);
}

TEST_P(MarkdownViewPaintTest, LinksAreDrawnInTheLinkColour)
{
    PaintedView painted(GetParam());
    const QImage image = painted.Paint(QStringLiteral("[a link](https://x.test/)"));
    const QColor link = painted.Color(ResourceKeys::DiffLinkForeground);
    // Rounded outwards to whole pixels, so no partly covered row at the edge is left out of the
    // scan.
    const QRect rect = painted.BlockRect(QStringLiteral("a link")).toAlignedRect();
    int matching = 0;
    // The scan covers only the first 40 columns, where the short link text lies, since a block's
    // rectangle can reach far beyond its words.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x < rect.left() + 40; ++x)
            matching += Near(image.pixelColor(x, y), link, 1) ? 1 : 0;
    // The underline alone is a row of them.
    EXPECT_GE(matching, 20);
}

INSTANTIATE_TEST_SUITE_P(Variants, MarkdownViewPaintTest, testing::Values(ThemePreference::Light, ThemePreference::Dark),
                         [](const testing::TestParamInfo<ThemePreference>& info) {
                             return info.param == ThemePreference::Light ? "Light" : "Dark";
                         });

TEST(MarkdownViewInputTest, AClickOpensALinkButTheEndOfADragDoesNot)
{
    PaintedView painted(ThemePreference::Light);
    painted.Paint(QStringLiteral("plain words then [the link](https://x.test/) and [rel](docs/a.md)"));
    painted.Host.show();
    QWidget* viewport = painted.View->viewport();
    // Gives the caret's place just before the character at the offset, in viewport coordinates.
    // Setting the position also drops the selection that the search made.
    const auto pointOf = [&](const QString& text, int offset) {
        QTextCursor cursor = painted.View->document()->find(text);
        cursor.setPosition(cursor.selectionStart() + offset);
        return painted.View->cursorRect(cursor).center();
    };

    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf(QStringLiteral("the link"), 3));
    EXPECT_EQ(painted.Opened, QStringList{"https://x.test/"});

    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf(QStringLiteral("rel"), 1));
    // A right click on the link that opened before must not open it again; the count below covers
    // this and the relative link.
    QTest::mouseClick(viewport, Qt::RightButton, {}, pointOf(QStringLiteral("the link"), 3));
    EXPECT_EQ(painted.Opened.size(), 1);

    // Both ends are caret places, so the drag runs exactly from before the w to before the l, with
    // no shift to the side.
    const QPoint start = pointOf(QStringLiteral("words"), 0);
    const QPoint end = pointOf(QStringLiteral("the link"), 4);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // Move events carry the held button in the second button argument; without it this would be
    // hovering and select nothing.
    QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    EXPECT_EQ(painted.View->textCursor().selectedText(), QStringLiteral("words then the "));
    // The drag ended on the link and still opened nothing.
    EXPECT_EQ(painted.Opened.size(), 1);
}

TEST(MarkdownViewInputTest, ThePointerIsAHandOnlyOverLinks)
{
    PaintedView painted(ThemePreference::Light);
    painted.Paint(QStringLiteral("plain [link](https://x.test/)"));
    QWidget* viewport = painted.View->viewport();
    const auto hover = [&](const QString& text) {
        QTextCursor cursor = painted.View->document()->find(text);
        // One character in, so the point is within the link and not on its boundary.
        cursor.setPosition(cursor.selectionStart() + 1);
        const QPoint point = painted.View->cursorRect(cursor).center();
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        // The shape is read from the viewport, which receives the mouse events, and not from the
        // view around it.
        return viewport->cursor().shape();
    };
    EXPECT_EQ(hover(QStringLiteral("link")), Qt::PointingHandCursor);
    EXPECT_EQ(hover(QStringLiteral("plain")), Qt::ArrowCursor);
}

TEST(MarkdownViewInputTest, OnlyWebAndMailAddressesOpen)
{
    // The upper-case scheme opens because QUrl lowers it. A right scheme is not enough:
    // "http:no-host" has no host and "mailto:" no address, so both are refused, as are other
    // schemes and relative paths.
    const struct
    {
        const char* Url;
        bool Opens;
    } cases[] = {
        {"https://x.test/a", true}, {"HTTP://x.test", true}, {"mailto:a@b.test", true}, {"http:no-host", false},
        {"javascript:alert(1)", false}, {"file:///etc/passwd", false}, {"docs/a.md", false}, {"mailto:", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkdownView::IsOpenable(QUrl(QString::fromUtf8(c.Url))), c.Opens) << c.Url;
}

} // namespace
} // namespace velmor
