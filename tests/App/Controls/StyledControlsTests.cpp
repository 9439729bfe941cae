// The control styles on real widgets under the Windows look: info bars, settings cards,
// segmented and navigation items, primary buttons, pills, tabs, marks and the toolkit's
// icons, checked by pixels.
#include "App/Controls/DrawingImageView.h"
#include "App/Controls/GeometryIconEngine.h"
#include "App/Controls/Icon.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/NavList.h"
#include "App/Controls/Pill.h"
#include "App/Controls/SegmentedControl.h"
#include "App/Controls/SettingsCard.h"
#include "App/Controls/TabButton.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Platform/AppTheme.h"
#include "gui/GuiEnvironment.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Keeps the alpha byte, which QColor's own constructor from a QRgb ignores.
QColor Rgb(QRgb argb)
{
    return QColor::fromRgba(argb);
}

// Whether two colours differ by at most `tolerance` in each channel (antialiasing).
::testing::AssertionResult NearColour(const QColor& actual, const QColor& expected, int tolerance = 2)
{
    // Alpha is compared too, so a see-through pixel does not pass for an opaque one of the same
    // colour.
    const bool near = std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance &&
                      std::abs(actual.blue() - expected.blue()) <= tolerance && std::abs(actual.alpha() - expected.alpha()) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.name(QColor::HexArgb).toStdString() << " is not "
                                         << expected.name(QColor::HexArgb).toStdString();
}

// Gives each test a light Windows theme and an empty window. Widgets handed to Show become
// children of the window and are deleted with it, so tests create them with new and never delete
// them. TearDown drops the theme while the window still exists.
class StyledControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The platform style and the light preference are both set outright, because the tests
        // compare exact colours that must not depend on the machine they run on.
        theme = std::make_unique<AppTheme>(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
        theme->SetPreference(ThemePreference::Light);
    }
    // The theme sets application-wide state; later tests expect the fixed ground.
    void TearDown() override
    {
        theme.reset();
        test::ApplyGuiSettings();
    }

    // `widget` in a shown window of its own.
    template <typename T>
    T* Show(T* widget, QSize size)
    {
        // Call this once per test: a widget takes only one layout, and Qt refuses a second. A test
        // with several controls shows a plain host widget and lays them out inside it.
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->addWidget(widget);
        // The stretch takes the spare height, so the widget keeps the height it asks for at the
        // top of the window.
        layout->addStretch();
        window.resize(size);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The pointer starts in the window's bottom-right corner, over none of the controls,
        // wherever an earlier test left it.
        QTest::mouseMove(&window, QPoint(window.width() - 1, window.height() - 1));
        // Lets the pointer's move and pending layout work take effect before a test reads pixels.
        QApplication::processEvents();
        return widget;
    }

    // Takes a point in the widget's own coordinates but grabs the whole window, so where the
    // widget paints nothing the colour behind it is returned. The mapping holds while one image
    // pixel is one window unit, that is at a device pixel ratio of 1.
    QColor At(QWidget* widget, QPoint point)
    {
        const QImage image = window.grab().toImage();
        return image.pixelColor(widget->mapTo(&window, point));
    }

    std::unique_ptr<AppTheme> theme;
    QWidget window;
};

// A point of each severity's icon that its stroke covers wholly.
QPoint IconPoint(InfoBarSeverity severity)
{
    switch (severity) {
    case InfoBarSeverity::Success:
        return {5, 11}; // on the check's first stroke
    case InfoBarSeverity::Warning:
        return {4, 13}; // on the triangle's base
    // Error and Informational both come here, as both icons have a circle around them.
    default:
        return {8, 1}; // on the circle's top
    }
}

TEST_F(StyledControlsTest, EachSeverityHasItsBackgroundAndIconColourAndOneLookAtATime)
{
    auto* bar = Show(new InfoBar, {400, 100});
    bar->SetTitle(QStringLiteral("Title"));
    bar->SetMessage(QStringLiteral("Message"));
    auto* icon = bar->findChild<Icon*>(QStringLiteral("PART_Icon"));
    ASSERT_NE(icon, nullptr);
    struct Case
    {
        InfoBarSeverity Severity;
        QRgb Background;
        QRgb IconColor;
    };
    // Informational comes a second time after Warning, so a colour left over from an earlier
    // severity would be caught.
    const Case cases[] = {
        {InfoBarSeverity::Error, 0xFFFDE7E9, 0xFFC42B1C},
        {InfoBarSeverity::Informational, 0xFFF6F6F6, 0xFF005A9E},
        {InfoBarSeverity::Success, 0xFFDFF6DD, 0xFF0F7B0F},
        {InfoBarSeverity::Warning, 0xFFFFF4CE, 0xFF9D5D00},
        {InfoBarSeverity::Informational, 0xFFF6F6F6, 0xFF005A9E},
    };
    for (const Case& row : cases) {
        // Names the severity when a check in the loop fails.
        SCOPED_TRACE(static_cast<int>(row.Severity));
        bar->SetSeverity(row.Severity);
        // Six pixels in at half height is flat fill without an edge or glyph, so the match must be
        // exact; the icon's stroke is allowed 3 for antialiasing.
        EXPECT_TRUE(NearColour(At(bar, {6, bar->height() / 2}), Rgb(row.Background), 0));
        EXPECT_TRUE(NearColour(At(icon, IconPoint(row.Severity)), Rgb(row.IconColor), 3));
    }
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("PART_Title"))->text(), u"Title");
    EXPECT_GE(bar->height(), 44);
}

TEST_F(StyledControlsTest, ALongMessageWrapsAndGrowsTheBarWhileTheTitleKeepsOneLine)
{
    auto* bar = Show(new InfoBar, {300, 300});
    bar->SetTitle(QStringLiteral("A title of several words"));
    // The new text changes the layout only once events are handled, and the height read next must
    // already include it.
    QApplication::processEvents();
    const int oneLine = bar->height();
    auto* title = bar->findChild<QLabel*>(QStringLiteral("PART_Title"));
    auto* message = bar->findChild<QLabel*>(QStringLiteral("PART_Message"));
    // The least height of a bar, which the title alone does not exceed.
    EXPECT_EQ(oneLine, 44);

    bar->SetMessage(QStringLiteral("This message is long enough that it has to wrap onto several lines in so narrow a bar."));
    QApplication::processEvents();
    const int lineHeight = message->fontMetrics().height();
    // The message has to take three lines or more, and the bar must grow with it, leaving 7 pixels
    // above and below.
    EXPECT_GE(message->height(), 3 * lineHeight);
    EXPECT_GE(bar->height(), message->height() + 2 * 7);
    // Less than two lines high means that the title did not wrap, although the long message
    // competes with it for the width.
    EXPECT_LT(title->height(), 2 * title->fontMetrics().height());
    EXPECT_LT(title->x(), message->x());
}

TEST_F(StyledControlsTest, ASettingsCardWithoutIconOrDescriptionShowsTheHeaderAlone)
{
    auto* card = Show(new SettingsCard, {400, 200});
    card->SetHeader(QStringLiteral("Header"));
    QApplication::processEvents();
    // isVisibleTo asks whether the part itself is hidden within the card, and so does not depend
    // on the window's state.
    EXPECT_FALSE(card->findChild<Icon*>(QStringLiteral("PART_Icon"))->isVisibleTo(card));
    EXPECT_FALSE(card->findChild<QLabel*>(QStringLiteral("PART_Description"))->isVisibleTo(card));
    EXPECT_TRUE(NearColour(At(card, {8, card->height() / 2}), Rgb(0xFFFFFFFF), 0));

    card->SetDescription(QStringLiteral("Description"));
    card->SetIconKey(QStringLiteral("Icon.Settings"));
    // No events are handled in between: the setters must show and hide the parts at once.
    EXPECT_TRUE(card->findChild<Icon*>(QStringLiteral("PART_Icon"))->isVisibleTo(card));
    EXPECT_TRUE(card->findChild<QLabel*>(QStringLiteral("PART_Description"))->isVisibleTo(card));
    // An empty description hides its label again, so no blank line remains below the header.
    card->SetDescription(QString());
    EXPECT_FALSE(card->findChild<QLabel*>(QStringLiteral("PART_Description"))->isVisibleTo(card));
}

TEST_F(StyledControlsTest, OnlyTheSelectedSegmentShowsThePipAndOnlyTheSelectedNavItemThePill)
{
    auto* host = Show(new QWidget, {400, 300});
    auto* layout = new QVBoxLayout(host);
    auto* segmented = new SegmentedControl;
    segmented->SetItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    segmented->SetSelectedIndex(1);
    auto* nav = new NavList;
    nav->SetItems({QStringLiteral("First"), QStringLiteral("Second")});
    nav->SetSelectedIndex(0);
    layout->addWidget(segmented);
    layout->addWidget(nav);
    QApplication::processEvents();
    const QColor accent = Rgb(0xFF005A9E);

    const auto& items = segmented->ItemWidgets();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1]->objectName(), u"SegmentedItem");
    // The pip sits at the middle of the segment's lower edge, and 5 pixels up from the bottom is
    // inside it.
    const QPoint pip(items[1]->width() / 2, items[1]->height() - 5);
    EXPECT_TRUE(NearColour(At(items[1], pip), accent, 0));
    // The wide tolerance makes the negative check stricter: the pixel must be clearly away from
    // the accent, not merely a shade off.
    EXPECT_FALSE(NearColour(At(items[0], {items[0]->width() / 2, pip.y()}), accent, 40));
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());
    // Under the pointer an unselected segment takes the selected one's fill, not its pip.
    const QPoint ground(4, 4);
    // The two fills must differ before the hover, or their being equal afterwards would prove
    // nothing.
    EXPECT_NE(At(items[0], ground), At(items[1], ground));
    QTest::mouseMove(items[0], items[0]->rect().center());
    QApplication::processEvents();
    // If the simulated move did not reach the segment, the test stops here instead of reporting a
    // wrong colour.
    ASSERT_TRUE(items[0]->underMouse());
    EXPECT_EQ(At(items[0], ground), At(items[1], ground));
    EXPECT_FALSE(NearColour(At(items[0], {items[0]->width() / 2, pip.y()}), accent, 40));

    const auto& navItems = nav->ItemWidgets();
    EXPECT_EQ(navItems[0]->objectName(), u"NavItem");
    // A navigation item's pill is a bar at the left edge, hence one pixel in at half height.
    EXPECT_TRUE(NearColour(At(navItems[0], {1, navItems[0]->height() / 2}), accent, 0));
    EXPECT_FALSE(NearColour(At(navItems[1], {1, navItems[1]->height() / 2}), accent, 40));
    EXPECT_GE(navItems[0]->height(), 36);

    // The list moves its selection on a click by itself and unchecks the item that had it.
    QTest::mouseClick(navItems[1], Qt::LeftButton);
    EXPECT_EQ(nav->SelectedIndex(), 1);
    EXPECT_TRUE(navItems[1]->isChecked());
    EXPECT_FALSE(navItems[0]->isChecked());
}

TEST_F(StyledControlsTest, NewItemsReplaceTheOldAtOnceAndDropASelectionTheyDoNotReach)
{
    auto* segmented = Show(new SegmentedControl, {400, 100});
    segmented->SetItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    segmented->SetSelectedIndex(2);
    // The spy is attached after the first selection, so that only what SetItems emits is counted.
    QSignalSpy changed(segmented, &ChoiceList::SelectedIndexChanged);

    segmented->SetItems({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("Delta")});
    // Four items still reach index 2, so the selection stays, the new third item is checked and
    // nothing is announced.
    EXPECT_EQ(segmented->SelectedIndex(), 2);
    EXPECT_TRUE(segmented->ItemWidgets()[2]->isChecked());
    EXPECT_EQ(changed.count(), 0);

    // Index 2 lies past the single item, so the selection falls to -1, announced once, and is not
    // moved to the nearest item.
    segmented->SetItems({QStringLiteral("Only")});
    EXPECT_EQ(segmented->SelectedIndex(), -1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toInt(), -1);
    EXPECT_FALSE(segmented->ItemWidgets()[0]->isChecked());
    // Only the new item stands in the row, also before the old ones are deleted.
    EXPECT_EQ(segmented->layout()->count(), 1);
    QApplication::processEvents();
    int shown = 0;
    // Old items that wait for deletion may still be children here, so the test counts the toggles
    // that would show and not all it finds.
    for (auto* item : segmented->findChildren<OneWayToggle*>())
        shown += item->isVisibleTo(segmented) ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

TEST_F(StyledControlsTest, APrimaryButtonUnderThePointerShowsTheAccentAtNineTenths)
{
    auto* button = Show(new QPushButton(QStringLiteral("Primary")), {300, 120});
    SetStyleClass(button, QStringLiteral("primary"), true);
    QApplication::processEvents();
    // Near the left edge the face is free of the label's glyphs.
    const QPoint face(4, button->height() / 2);
    EXPECT_TRUE(NearColour(At(button, face), Rgb(0xFF005A9E), 1));

    QTest::mouseMove(button, button->rect().center());
    QApplication::processEvents();
    ASSERT_TRUE(button->underMouse());
    // #FF005A9E at 0.9 over the window's #FFF3F3F3.
    const QColor beneath = Rgb(0xFFF3F3F3);
    // The accent's red is 0, so that channel has only the window's tenth: 24. Green is 81 + 24.3,
    // about 105, and blue 142.2 + 24.3, about 167.
    const QColor expected(qRound(0.1 * beneath.red()), qRound(0.9 * 0x5A + 0.1 * beneath.green()), qRound(0.9 * 0x9E + 0.1 * beneath.blue()));
    EXPECT_TRUE(NearColour(At(button, face), expected, 2));
}

TEST_F(StyledControlsTest, PillEndsAreFullyRoundAtAnyHeight)
{
    auto* host = Show(new QWidget, {300, 200});
    auto* layout = new QVBoxLayout(host);
    const QColor fill = Rgb(0xFFDDEEFF);
    std::vector<Pill*> pills;
    // Two heights tell a radius that follows the height, here 8 and 20, from a fixed one that
    // would suit only one of them.
    for (const int height : {16, 40}) {
        auto* pill = new Pill;
        pill->SetText(QStringLiteral("Pill"));
        pill->SetFillKey(QStringLiteral("DiffSinceReviewChipBackground"));
        pill->SetTextKey(QStringLiteral("DiffSinceReviewChipForeground"));
        pill->setFixedSize(100, height);
        layout->addWidget(pill);
        pills.push_back(pill);
    }
    QApplication::processEvents();
    for (Pill* pill : pills) {
        SCOPED_TRACE(pill->height());
        const int middle = pill->height() / 2;
        // The ends are filled out to the edge at mid-height, and the corners stay clear.
        EXPECT_TRUE(NearColour(At(pill, {2, middle}), fill, 0));
        EXPECT_TRUE(NearColour(At(pill, {pill->width() - 3, middle}), fill, 0));
        // At height 16 the end's centre is (8, 8), and this pixel's centre is about 9.2 away from
        // it, outside the radius of 8. At height 40 it is 26.2 away against 20.
        EXPECT_FALSE(NearColour(At(pill, {1, 1}), fill, 10));
        EXPECT_FALSE(NearColour(At(pill, {pill->width() - 2, pill->height() - 2}), fill, 10));
    }
}

TEST_F(StyledControlsTest, ATabButtonLeavesItsCheckedStateToItsOwner)
{
    auto* tab = Show(new TabButton(QStringLiteral("Tab")), {200, 80});
    QSignalSpy clicks(tab, &QAbstractButton::clicked);
    // The click is reported but must not flip the state: the owner answers the signal and sets the
    // state itself. The second click shows that a checked tab is not unchecked either.
    QTest::mouseClick(tab, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(tab->isChecked());
    tab->setChecked(true);
    QTest::mouseClick(tab, Qt::LeftButton);
    EXPECT_TRUE(tab->isChecked());
}

TEST_F(StyledControlsTest, ASwitchToDarkRecoloursWithoutRebuilding)
{
    auto* host = Show(new QWidget, {400, 200});
    auto* layout = new QVBoxLayout(host);
    auto* bar = new InfoBar;
    bar->SetSeverity(InfoBarSeverity::Error);
    auto* marks = new QHBoxLayout;
    auto* mark = new DrawingImageView;
    mark->SetImageKey(QStringLiteral("AppMark"));
    auto* smallMark = new DrawingImageView;
    smallMark->SetImageKey(QStringLiteral("AppMarkSmall"));
    marks->addWidget(mark);
    marks->addWidget(smallMark);
    marks->addStretch();
    layout->addWidget(bar);
    layout->addLayout(marks);
    QApplication::processEvents();
    // The two sample points below are fixed pixels in a 44 by 44 view, so any other size would
    // make them miss their shapes.
    ASSERT_EQ(mark->size(), QSize(44, 44));
    ASSERT_EQ(smallMark->size(), QSize(44, 44));
    auto* icon = bar->findChild<Icon*>(QStringLiteral("PART_Icon"));
    // Taken before the first switch. Comparing the pointers later shows that the same widgets were
    // recoloured, in the same order, and none was replaced.
    const QList<QWidget*> widgets = window.findChildren<QWidget*>();

    // Points of the marks (drawing points about (18.5, 32.5) and (37.4, 32.5)): the teal
    // bar, which the small mark leaves out, and the amber dot.
    const QPoint teal(7, 22);
    const QPoint dot(26, 22);
    struct Case
    {
        ThemePreference Variant;
        QRgb Background;
        QRgb IconColor;
        QRgb Teal;
        QRgb Amber;
        QRgb Window;
    };
    // Light comes again at the end, so a colour that changed on the way to dark but not on the way
    // back would fail.
    const Case cases[] = {
        {ThemePreference::Light, 0xFFFDE7E9, 0xFFC42B1C, 0xFF149488, 0xFFDC7F12, 0xFFF3F3F3},
        {ThemePreference::Dark, 0xFF442726, 0xFFFF99A4, 0xFF5FD8CC, 0xFFF2B04E, 0xFF202020},
        {ThemePreference::Light, 0xFFFDE7E9, 0xFFC42B1C, 0xFF149488, 0xFFDC7F12, 0xFFF3F3F3},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.Variant));
        theme->SetPreference(row.Variant);
        QApplication::processEvents();
        EXPECT_EQ(window.findChildren<QWidget*>(), widgets);
        EXPECT_EQ(bar->findChild<Icon*>(QStringLiteral("PART_Icon")), icon);
        EXPECT_TRUE(NearColour(At(bar, {6, bar->height() / 2}), Rgb(row.Background), 0));
        EXPECT_TRUE(NearColour(At(icon, IconPoint(InfoBarSeverity::Error)), Rgb(row.IconColor), 3));
        EXPECT_TRUE(NearColour(At(mark, teal), Rgb(row.Teal), 0));
        EXPECT_TRUE(NearColour(At(mark, dot), Rgb(row.Amber), 0));
        // Nothing is drawn here in the small mark, so the window's own colour shows through and
        // has to change with the theme too.
        EXPECT_TRUE(NearColour(At(smallMark, teal), Rgb(row.Window), 0));
        EXPECT_TRUE(NearColour(At(smallMark, dot), Rgb(row.Amber), 0));
    }
}

TEST_F(StyledControlsTest, IconsOfTheToolkitsButtonsFollowTheTheme)
{
    // QIcon takes over the engine passed to it and deletes it. The three icons cover a colour key,
    // the default colour and a shape that does not exist.
    const QIcon keyed(new GeometryIconEngine(QStringLiteral("Icon.Minus"), QStringLiteral("InfoBarErrorIcon")));
    const QIcon plain(new GeometryIconEngine(QStringLiteral("Icon.Minus")));
    const QIcon missing(new GeometryIconEngine(QStringLiteral("Icon.Nothing")));
    // At 32 pixels the 2.6-pixel stroke of the minus covers rows 15 and 16 wholly.
    const auto stroke = [](const QIcon& icon, QIcon::Mode mode = QIcon::Normal) {
        // The pixmap is asked for on each call and not kept, so each reading shows the colour the
        // icon has at that moment.
        return icon.pixmap(QSize(32, 32), mode).toImage().pixelColor(16, 15);
    };
    EXPECT_TRUE(NearColour(stroke(keyed), Rgb(0xFFC42B1C), 0));
    EXPECT_TRUE(NearColour(stroke(plain), Rgb(0xFF1B1B1B), 0));
    // A disabled icon takes the palette's disabled text colour, even when it has a colour key of
    // its own.
    EXPECT_EQ(stroke(keyed, QIcon::Disabled), QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    // An unknown shape leaves the pixmap transparent at this point instead of failing.
    EXPECT_EQ(stroke(missing).alpha(), 0);
    // The same icon objects are read again after the switch, with none created anew and no events
    // handled in between.
    theme->SetPreference(ThemePreference::Dark);
    EXPECT_TRUE(NearColour(stroke(keyed), Rgb(0xFFFF99A4), 0));
    EXPECT_TRUE(NearColour(stroke(plain), Rgb(0xFFFFFFFF), 0));
}

TEST_F(StyledControlsTest, AMissingFillLeavesTheBandOutAndAMissingTextColourIsGrey)
{
    auto* pill = Show(new Pill, {300, 100});
    // Full blocks, so that some pixels are wholly covered by the text.
    pill->SetText(QStringLiteral("\u2588\u2588\u2588"));
    pill->SetFillKey(QStringLiteral("NoSuchBrush"));
    pill->SetTextKey(QStringLiteral("NoSuchBrush"));
    pill->setFixedSize(100, 24);
    QApplication::processEvents();
    // Without a fill the window's colour shows where the band would be.
    EXPECT_TRUE(NearColour(At(pill, {2, 12}), Rgb(0xFFF3F3F3), 0));
    // The middle of the pill falls on the second of the three blocks, away from their outer edges,
    // so the grey can be matched exactly.
    EXPECT_TRUE(NearColour(At(pill, {pill->width() / 2, 12}), Rgb(0xFF808080), 0));
}

} // namespace
} // namespace velmor
