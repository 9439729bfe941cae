// The cards' Markdown body: drawn as the Markdown view draws the same text, selected and
// copied with the mouse and keys, links opened by a click, and wide text scrolled sideways.
#include "MarkdownViewTestSupport.h"

#include "App/Controls/Diff/DiffViewTestSupport.h"
#include "App/Controls/Markdown/MarkdownBody.h"
#include "App/Themes/ResourceKeys.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace velmor {
namespace {

const QColor BodyGround(0xF0, 0xE0, 0xD0);

// A body on an opaque ground of its own, as a card would hold it, with the links it opened.
struct ShownBody
{
    // Declared before Host, so it is destroyed after it: the body, a child of Host, refers to this
    // registry until it is deleted.
    std::unique_ptr<ResourceRegistry> Registry = test::RegistryFor(PlatformStyle::Windows, ThemePreference::Light);
    QWidget Host;
    MarkdownBody* Body = nullptr;
    QStringList Opened;

    explicit ShownBody(const QString& markdown, int width = 600)
    {
        QPalette palette = Host.palette();
        palette.setColor(QPalette::Window, BodyGround);
        Host.setPalette(palette);
        Host.setAutoFillBackground(true);
        Body = new MarkdownBody(*Registry, markdown, {}, std::nullopt, &Host);
        // The launcher records addresses in place of opening them. It captures this, so the struct
        // must stay where it was built.
        Body->SetLinkLauncher([this](const QUrl& url) { Opened.append(url.toString()); });
        // The height depends on the width, so it is asked for first; the host is then 20 pixels
        // taller than the body.
        Body->resize(width, Body->heightForWidth(width));
        Host.resize(width, Body->height() + 20);
        Host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Host));
    }

    // The middle of the character `offset` into the first occurrence of `text`.
    QPoint PointOf(const QString& text, int offset) const
    {
        const QTextDocument& document = Body->Document();
        // The text must occur in the document, since a failed search gives no usable position.
        // Offsets count from its first character: offset 3 in "the link" is the space.
        const int position = document.find(text).selectionStart() + offset;
        const QTextBlock block = document.findBlock(position);
        // A block's layout counts from the start of the block, so the document position is made
        // relative here and below.
        const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
        const QPointF origin = document.documentLayout()->blockBoundingRect(block).topLeft();
        // Averaging the x before and after the character gives its middle, which hits it whatever
        // its width.
        const double x = (line.cursorToX(position - block.position()) + line.cursorToX(position - block.position() + 1)) / 2;
        return (origin + QPointF(x, line.y() + line.height() / 2)).toPoint();
    }
};

TEST(MarkdownBodyTest, DrawsAndMeasuresAsTheViewDoes)
{
    const QString texts[] = {
        QStringLiteral("Plain **bold** and `code` with [a link](https://x.test/)."),
        QStringLiteral("# Title\n\n> quoted\n> text\n\n---\n\n- one\n- [x] two\n\n```\nint x = 1;\n```"),
        QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |\n\n```suggestion\nnew line\n```"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        test::MarkdownViewFixture view;
        // Set before the text is shown, to match the body below, which gets the same base in its
        // constructor.
        view.View->SetSuggestionBase(QStringLiteral("old line"));
        view.Show(text);
        MarkdownBody body(*view.Registry, text, {}, QStringLiteral("old line"));
        // The same two widgets are measured again at 240, so this also covers laying out anew
        // after a wider pass.
        for (const int width : {600, 240}) {
            // A different height would make the picture comparison below pointless, so the test
            // stops here.
            ASSERT_EQ(body.heightForWidth(width), view.View->heightForWidth(width)) << width;
            view.View->resize(width, view.View->heightForWidth(width));
            body.resize(width, body.heightForWidth(width));
            EXPECT_EQ(body.grab().toImage(), view.View->grab().toImage()) << width;
        }
        EXPECT_EQ(body.PlainText(), view.View->toPlainText());
    }
}

TEST(MarkdownBodyTest, AThemeChangeRestylesEveryBodyAndViewOfTheRegistry)
{
    // Bodies and views share one look per registry: each rebuilds with the new colours, and
    // a body made after the change starts with them.
    test::MarkdownViewFixture view;
    const QString code = QStringLiteral("```\nx\n```");
    MarkdownBody first(*view.Registry, code, {}, std::nullopt);
    view.Show(code);
    // One body is made before the view and one after it, so the order of joining the registry is
    // covered too.
    MarkdownBody second(*view.Registry, code, {}, std::nullopt);
    const QColor light = view.Color(ResourceKeys::DiffCodeBackground);
    ASSERT_EQ(test::ReadMarkdownDocument(first.Document())[0].Fill, light);

    view.Registry->SetPreference(ThemePreference::Dark);
    const QColor dark = view.Color(ResourceKeys::DiffCodeBackground);
    // If both themes had the same colour, the checks below would pass even if nothing were
    // restyled.
    ASSERT_NE(dark, light);
    MarkdownBody third(*view.Registry, code, {}, std::nullopt);
    const QTextDocument* documents[] = {&first.Document(), &second.Document(), &third.Document(), view.View->document()};
    for (const QTextDocument* document : documents)
        EXPECT_EQ(test::ReadMarkdownDocument(*document)[0].Fill, dark);
}

TEST(MarkdownBodyTest, AClickOpensALinkButTheEndOfADragSelectsAndDoesNot)
{
    ShownBody shown(QStringLiteral("plain words then [the link](https://x.test/) and [rel](docs/a.md)"));
    QTest::mouseClick(shown.Body, Qt::LeftButton, {}, shown.PointOf(QStringLiteral("the link"), 3));
    EXPECT_EQ(shown.Opened, QStringList{"https://x.test/"});
    QTest::mouseClick(shown.Body, Qt::LeftButton, {}, shown.PointOf(QStringLiteral("rel"), 1));
    // The relative address is not passed to the launcher, so the count stays at 1.
    EXPECT_EQ(shown.Opened.size(), 1);

    // PointOf gives the middle of a character. Two pixels to the left lies in its left half, so
    // the text position falls before it: the drag runs from before the w of "words" to before the
    // l of "link".
    const QPoint start = shown.PointOf(QStringLiteral("words"), 0) - QPoint(2, 0);
    const QPoint end = shown.PointOf(QStringLiteral("the link"), 4) - QPoint(2, 0);
    QTest::mousePress(shown.Body, Qt::LeftButton, {}, start);
    // Built by hand to say that the left button is held; a move event has no button of its own, so
    // the first button argument is none.
    QMouseEvent move(QEvent::MouseMove, end, shown.Body->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(shown.Body, &move);
    QTest::mouseRelease(shown.Body, Qt::LeftButton, {}, end);
    EXPECT_EQ(shown.Body->SelectedText(), QStringLiteral("words then the "));
    // The release was over the link, yet nothing more has been opened.
    EXPECT_EQ(shown.Opened.size(), 1);
    EXPECT_TRUE(shown.Body->hasFocus());

    // The keys extend and copy the selection.
    QTest::keyClick(shown.Body, Qt::Key_Right, Qt::ShiftModifier);
    // The drag ended before the l of "link", so Shift+Right has added just that letter to what is
    // copied.
    QTest::keyClick(shown.Body, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("words then the l"));

    QTest::mouseDClick(shown.Body, Qt::LeftButton, {}, shown.PointOf(QStringLiteral("plain"), 2));
    EXPECT_EQ(shown.Body->SelectedText(), QStringLiteral("plain"));
    QTest::keyClick(shown.Body, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(shown.Body->SelectedText(), shown.Body->PlainText());
}

TEST(MarkdownBodyTest, ThePointerIsAHandOnlyOverLinks)
{
    ShownBody shown(QStringLiteral("plain [link](https://x.test/)"));
    const auto hover = [&](const QString& text) {
        const QPoint point = shown.PointOf(text, 1);
        // No button is held, so this is plain pointer movement and not a drag.
        QMouseEvent move(QEvent::MouseMove, point, shown.Body->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(shown.Body, &move);
        return shown.Body->cursor().shape();
    };
    EXPECT_EQ(hover(QStringLiteral("link")), Qt::PointingHandCursor);
    EXPECT_EQ(hover(QStringLiteral("plain")), Qt::ArrowCursor);
}

TEST(MarkdownBodyTest, WideCodeScrollsSidewaysAndAnUpwardWheelGoesOn)
{
    // One unbroken line of 300 characters, far wider than the 300 pixels given to the body.
    const QString wide = QStringLiteral("```\n") + QString(300, QLatin1Char('x')) + QStringLiteral("\n```");
    ShownBody shown(wide, 300);
    test::MarkdownViewFixture view(ThemePreference::Light, 300);
    view.Show(wide);
    // Both must reserve the same room when the text is too wide to fit.
    EXPECT_EQ(shown.Body->heightForWidth(300), view.View->heightForWidth(300));
    test::SettleView();
    QScrollBar* bar = shown.Body->HorizontalBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // The bottom of a QRect is its last row of pixels, hence the height less 1: the bar sits flush
    // with the body's lower edge.
    EXPECT_EQ(bar->geometry().bottom(), shown.Body->height() - 1);
    EXPECT_GT(bar->maximum(), 0);

    const QPoint middle(100, 10);
    // The pixel delta is empty and the angle delta is one wheel notch of 120; a negative x moves
    // the view towards the end of the line.
    QWheelEvent sideways(middle, shown.Body->mapToGlobal(middle), {}, QPoint(-120, 0), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(shown.Body, &sideways);
    EXPECT_GT(bar->value(), 0);
    QWheelEvent down(middle, shown.Body->mapToGlobal(middle), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(shown.Body, &down);
    // A vertical notch is left unaccepted, so Qt offers it to the parent widgets and a scrolling
    // list around the body can use it.
    EXPECT_FALSE(down.isAccepted());

    // Text that fits makes no bar.
    ShownBody narrow(QStringLiteral("short"), 300);
    test::SettleView();
    EXPECT_EQ(narrow.Body->HorizontalBar(), nullptr);
}

} // namespace
} // namespace velmor
