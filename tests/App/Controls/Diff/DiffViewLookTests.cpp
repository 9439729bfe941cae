// How the diff control and its bars look under the application's theme: compact hunk
// buttons in every look, long paths, the control's own registry, line ends.
#include "DiffViewTestSupport.h"

#include "App/Controls/Diff/DiffFileHeader.h"
#include "App/Controls/Diff/DiffGutterMargin.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/HunkActionBar.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Platform/AppTheme.h"
#include "App/Themes/ResourceKeys.h"
#include "gui/GuiEnvironment.h"

#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DiffOf;
using test::Lines;

class DiffViewLookTest : public ::testing::Test
{
protected:
    // The theme sets application-wide state; later tests expect the fixed ground.
    void TearDown() override { test::ApplyGuiSettings(); }
};

// How many pixel rows of a button's face carry its text colour.
int InkRows(QPushButton& button)
{
    const QImage image = button.grab().toImage();
    const QColor ink = button.palette().color(QPalette::ButtonText);
    // Two pixels in and halfway down lies past a thin border and before the text, so this reads
    // the bare face.
    const QColor face = image.pixelColor(2, image.height() / 2);
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool inked = false;
        // Stops at the first inked pixel, since a row counts once however much text it holds.
        for (int x = 0; x < image.width() && !inked; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Nearer the text than the face: part of a glyph.
            const auto distance = [&pixel](const QColor& to) {
                return std::abs(pixel.red() - to.red()) + std::abs(pixel.green() - to.green()) + std::abs(pixel.blue() - to.blue());
            };
            // The factor 2 leaves out faint glyph edges. With black text on white, grey 80 is 240
            // from the ink and 525 from the face, and 480 < 525 counts; grey 100 gives 600 against
            // 465 and does not.
            inked = distance(ink) * 2 < distance(face);
        }
        rows += inked ? 1 : 0;
    }
    return rows;
}

TEST_F(DiffViewLookTest, HunkButtonsShowTheirWholeTextInEveryLook)
{
    QStringList right = Lines(40);
    right[20] = QStringLiteral("edited");
    for (PlatformStyle look : {PlatformStyle::Windows, PlatformStyle::Mac, PlatformStyle::Kde}) {
        SCOPED_TRACE(int(look));
        // Declared before the view in each round, so the view is destroyed before the registry it
        // reads.
        AppTheme theme(PlatformTheme::Resolve(look, std::nullopt));
        theme.SetPreference(ThemePreference::Light);
        DiffView view(theme.Registry());
        view.resize(900, 600);
        view.show();
        // The staging mode decides which hunk buttons there are, so it is set before the diff that
        // brings the bars.
        view.SetStagingMode(DiffStagingMode::Unstaged);
        view.SetDiff(DiffOf(Lines(40), right));
        test::SettleView();
        const auto bars = view.Panes().back()->HunkActions();
        // Guards the front() below; without bars there would be no button to measure.
        ASSERT_FALSE(bars.empty());
        for (QPushButton* button : bars.front()->Buttons()) {
            SCOPED_TRACE(button->text().toStdString());
            // The capitals' height at least: "S", "D" and "h" stand whole.
            EXPECT_GE(InkRows(*button), QFontMetrics(button->font()).capHeight()) << button->height();
        }
    }
}

TEST_F(DiffViewLookTest, ALongPathGivesWayInItsFolderAndShowsWholeAsATooltip)
{
    const auto registry = test::DiffRegistry();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* view = new DiffView(*registry);
    column->addWidget(view);
    window.resize(900, 500);
    window.show();
    QString path;
    // Folders 0 to 9 take 8 characters each and 10 to 29 take 9, so the folder part is 260
    // characters long, too much for a header of 900 pixels.
    for (int i = 0; i < 30; ++i)
        path += QStringLiteral("folder%1/").arg(i);
    path += QStringLiteral("name.txt");
    view->SetFilePath(path);
    view->SetDiff(DiffOf(Lines(3), Lines(4)));
    test::SettleView();

    // A layout widens its window when a child's minimum width asks for it. A header that demanded
    // room for the whole path would therefore push the window past 900.
    EXPECT_EQ(window.width(), 900);
    EXPECT_LE(view->Header().minimumSizeHint().width(), 900);
    auto* folder = view->Header().findChild<ElidedLabel*>(QStringLiteral("Folder"));
    auto* name = view->Header().findChild<QLabel*>(QStringLiteral("FileName"));
    ASSERT_TRUE(folder && name);
    const QString shown = folder->DisplayedText();
    // Both ends of the folder must survive, with the ellipsis (U+2026) between them: the start
    // tells where the path begins, and the last slash joins it to the file name.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("folder0/")) && shown.endsWith(QStringLiteral("/")) && shown.contains(QChar(0x2026)))
        << shown.toStdString();
    EXPECT_EQ(name->text(), QStringLiteral("name.txt"));
    // Both labels carry the whole path, so hovering over either one shows what the ellipsis hides.
    EXPECT_EQ(folder->toolTip(), path);
    EXPECT_EQ(name->toolTip(), path);
}

// The text a tooltip shows: Qt reads one that might be rich text as rich text.
QString ShownTip(const QString& tip)
{
    // Qt makes the same guess when a tooltip's format is left to it. Plain text comes back
    // unchanged; an escaped tip such as "&lt;b&gt;" is read as HTML and comes back as "<b>".
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument read;
    read.setHtml(tip);
    return read.toPlainText();
}

TEST_F(DiffViewLookTest, APathThatLooksLikeMarkupShowsAsItIsInTheTooltip)
{
    const auto registry = test::DiffRegistry();
    DiffView view(*registry);
    view.resize(900, 500);
    view.show();
    // Holds tags as well as an entity. Read as rich text without escaping, it would show as
    // "docs/bold & notes.txt", so a tooltip that merely passes the path on fails here.
    const QString path = QStringLiteral("docs/<b>bold</b> &amp; <i>notes</i>.txt");
    view.SetFilePath(path);
    view.SetDiff(DiffOf(Lines(3), Lines(4)));
    test::SettleView();

    auto* folder = view.Header().findChild<ElidedLabel*>(QStringLiteral("Folder"));
    auto* name = view.Header().findChild<QLabel*>(QStringLiteral("FileName"));
    ASSERT_TRUE(folder && name);
    EXPECT_EQ(ShownTip(folder->toolTip()), path);
    EXPECT_EQ(ShownTip(name->toolTip()), path);
}

TEST_F(DiffViewLookTest, TheBarsReadTheRegistryTheControlIsGivenNotTheApplications)
{
    // The application is light; the control is given a dark registry of its own.
    AppTheme application(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    application.SetPreference(ThemePreference::Light);
    // The two registries differ in theme, so a bar that took its colours from the application
    // would show the light ones and fail the comparison.
    const auto dark = test::DiffRegistry(ThemePreference::Dark);
    DiffView view(*dark);
    view.resize(900, 400);
    view.show();
    view.SetFilePath(QStringLiteral("a.txt"));
    view.SetDiff(DiffOf(Lines(3), Lines(4)));
    test::SettleView();
    const DiffFileHeader& header = view.Header();
    // Pairs the object name of a header child with the resource key its text colour must come
    // from.
    for (const auto& [name, key] : {std::pair{"AddedCount", ResourceKeys::DiffAddedForeground}, std::pair{"RemovedCount", ResourceKeys::DiffRemovedForeground},
                                    std::pair{"Folder", ResourceKeys::DiffDimForeground}}) {
        EXPECT_EQ(header.findChild<QWidget*>(QString::fromLatin1(name))->palette().color(QPalette::WindowText), dark->Color(key)) << name;
    }
}

TEST_F(DiffViewLookTest, ANewCodeFontSizeReachesRowsGutterAndMinimap)
{
    const auto registry = test::DiffRegistry();
    DiffView view(*registry);
    view.resize(900, 600);
    view.show();
    // Long enough to overflow the pane, so that the scroll bar has a range that can grow.
    view.SetDiff(DiffOf(Lines(2000), Lines(2001)));
    test::SettleView();
    RowTextArea& editor = view.Panes().front()->Editor();
    const int lineHeight = editor.LineHeight();
    const int gutter = view.Panes().front()->Gutter().MarginWidth();
    const int maximum = view.ScrollBar().maximum();

    // Changes the one entry on a live registry; the view gets no other call, so it has to notice
    // the change itself.
    registry->SetOwnEntry(ResourceKeys::CodeFontSize, 30.0);
    test::SettleView();
    // Multiplies before dividing, so whole numbers lose at most half a pixel: a height of 17 gives
    // a limit of 25, where 17 * (3 / 2) would give 17.
    EXPECT_GT(editor.LineHeight(), lineHeight * 3 / 2);
    EXPECT_GT(view.Panes().front()->Gutter().MarginWidth(), gutter);
    // Taller rows make a longer document for the shared bar (and the minimap's frame).
    EXPECT_GT(view.ScrollBar().maximum(), maximum);
}

TEST_F(DiffViewLookTest, AFileAgainstItsCrLfCopyShowsWhichLinesEndHow)
{
    const QByteArray lf = "one\ntwo\n";
    const QByteArray crlf = "one\r\ntwo\r\n";
    const auto registry = test::DiffRegistry();
    DiffView view(*registry);
    view.resize(900, 400);
    view.show();
    view.SetShowWhitespace(true);
    // Starts from bytes because the line ends are what is tested; lists of lines, as DiffOf takes
    // them, have no place for them.
    view.SetDiff(TextDiffer::Diff(TextDecoder::Decode(lf), TextDecoder::Decode(crlf)));
    test::SettleView();
    const IRowSource& left = *view.Panes().at(0)->Editor().Source();
    const IRowSource& right = *view.Panes().at(1)->Editor().Source();
    // The removed and added rows show the same texts; only their ends tell them apart.
    int facing = 0;
    for (int row = 0; row < left.RowCount(); ++row) {
        // Skips rows that are empty, such as a filler opposite a line, and rows whose texts
        // differ, so that what remains differs in its line end alone.
        if (left.RowText(row).isEmpty() || left.RowText(row) != right.RowText(row))
            continue;
        EXPECT_EQ(left.RowEnding(row), LineEnding::LineFeed) << row;
        EXPECT_EQ(right.RowEnding(row), LineEnding::CarriageReturnLineFeed) << row;
        ++facing;
    }
    // Without this count the loop could pass without checking anything. The two rows are "one" and
    // "two".
    EXPECT_EQ(facing, 2);
}

} // namespace
} // namespace velmor
