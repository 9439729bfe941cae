// The settings screen offscreen over a real settings model (real settings file, real git
// with a temporary HOME): one navigation per look, the page title, search, the General
// page's boxes, the projects box that saves on focus loss, the account badges, and where
// the real main window of each look shows it.
#include "MainWindowHarness.h"
#include "SettingsViewHarness.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/ChoiceList.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/Controls/Widgets/NullableSpinBox.h"
#include "App/Ui/Command.h"
#include "App/Ui/ObjectListModel.h"
#include "Views/ChildWindows.h"
#include "Views/MainWindow.h"
#include "Views/SettingsView.h"
#include "Views/SettingsWindow.h"
#include "common/settle/Settle.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::SettingsHarness;
using test::SettingsViewHarness;

// The host is the same for each account and the last field stays empty, so tests tell accounts
// apart by provider and organization.
ProviderAccount Account(const char* provider, const char* organization)
{
    return {QLatin1String(provider), QStringLiteral("fake.test"), QLatin1String(organization), {}};
}

TEST(SettingsViewTests, EachLookShowsItsOwnNavigationWhichTurnsThePage)
{
    struct Row
    {
        PlatformStyle look;
        const char* shown;
        const char* list;
        const char* updatesTitle;
    };
    // The last column is there because page 6 is titled "About" in the Windows look and "Updates"
    // in the other two.
    const Row rows[] = {
        {PlatformStyle::Windows, "WindowsNavigation", "WindowsNav", "About"},
        {PlatformStyle::Mac, "MacTabStrip", "MacTabs", "Updates"},
        {PlatformStyle::Kde, "KdePageColumn", "KdePages", "Updates"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        SettingsViewHarness test(row.look);
        // Checks all three navigations against the one expected, so a second one left visible
        // fails too.
        for (const char* navigation : {"WindowsNavigation", "MacTabStrip", "KdePageColumn"})
            EXPECT_EQ(test.Shown(QLatin1String(navigation)), QLatin1String(navigation) == QLatin1String(row.shown)) << navigation;
        EXPECT_EQ(test.Shown(QStringLiteral("KdeCloseBar")), row.look == PlatformStyle::Kde);
        EXPECT_EQ(test.Named<QLabel>(QStringLiteral("PageTitle"))->text(), QStringLiteral("General"));

        auto* list = test.Named<ChoiceList>(QLatin1String(row.list));
        // The items follow the page order, so index 4 is Git integration and index 6 is Updates. A
        // real mouse click is used to take the whole path from the list to the model and back to
        // the title.
        QTest::mouseClick(list->ItemWidgets()[4], Qt::LeftButton);
        EXPECT_EQ(test.Harness.Screen().Page(), SettingsPage::GitIntegration);
        EXPECT_EQ(test.Named<QLabel>(QStringLiteral("PageTitle"))->text(), QStringLiteral("Git integration"));
        EXPECT_TRUE(test.Shown(QStringLiteral("GitIntegrationPage")));
        // Turning the page must also hide the old one, not just show the new one.
        EXPECT_FALSE(test.Shown(QStringLiteral("GeneralPage")));

        QTest::mouseClick(list->ItemWidgets()[6], Qt::LeftButton);
        EXPECT_EQ(test.Harness.Screen().Page(), SettingsPage::Updates);
        EXPECT_EQ(test.Named<QLabel>(QStringLiteral("PageTitle"))->text(), QLatin1String(row.updatesTitle));
        EXPECT_TRUE(test.Shown(QStringLiteral("UpdatesPage")));
    }
}

TEST(SettingsViewTests, TheVisibleListFollowsASearch)
{
    SettingsViewHarness test(PlatformStyle::Windows);
    auto* search = test.Named<QLineEdit>(QStringLiteral("SearchBox"));
    auto* nav = test.Named<ChoiceList>(QStringLiteral("WindowsNav"));
    EXPECT_EQ(nav->SelectedIndex(), 0);
    // Typed keys are meant to arrive as a user's would, one at a time, so the search runs on "k",
    // "ke" and "key" and ends on the Keyboard page, index 5.
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("key"));
    EXPECT_EQ(nav->SelectedIndex(), 5);
    EXPECT_TRUE(test.Shown(QStringLiteral("KeyboardPage")));
    search->clear();
    QTest::keyClicks(search, QStringLiteral("   "));
    // Neither clearing the box nor typing three blanks may move the selection; an empty search
    // keeps the page where it is.
    EXPECT_EQ(nav->SelectedIndex(), 5) << "blanks move nowhere";
    // A list that loses its selection leaves the page.
    nav->SetSelectedIndex(-1);
    // An index of -1 names no page, so it must not be written back to the screen.
    EXPECT_EQ(test.Harness.Screen().Page(), SettingsPage::Keyboard);
}

TEST(SettingsViewTests, TheGeneralPageShowsTheDefaultsAndStepsTheMegabytes)
{
    SettingsViewHarness test(PlatformStyle::Windows);
    EXPECT_EQ(test.Named<QComboBox>(QStringLiteral("RefreshBox"))->currentText(), QStringLiteral("Every 5 minutes"));
    auto* megabytes = test.Named<NullableSpinBox>(QStringLiteral("MegabytesBox"));
    EXPECT_EQ(megabytes->text(), QStringLiteral("20"));
    // The text has digit grouping, so it is compared as shown and not as a number.
    EXPECT_EQ(test.Named<NullableSpinBox>(QStringLiteral("LinesBox"))->text(), QStringLiteral("500,000"));

    // Starts at 1 to make the step visible: one step up gives 6, so a step is 5 megabytes.
    megabytes->SetValue(1);
    megabytes->stepBy(1);
    EXPECT_EQ(megabytes->text(), QStringLiteral("6"));
    EXPECT_EQ(test.Harness.Screen().LargeFileMegabytes(), 6.0);
    // Entry 5 of the box stands for 60 minutes, as the stored value below shows.
    test.Named<QComboBox>(QStringLiteral("RefreshBox"))->setCurrentIndex(5);
    SettingsHarness::Settle();
    // The screen counts in megabytes but the settings keep bytes: 6 times 1,048,576 is 6,291,456.
    EXPECT_EQ(test.Harness.Stored().LargeFileBytes, 6 * 1'048'576);
    EXPECT_EQ(test.Harness.Stored().InboxRefreshMinutes, 60);
}

TEST(SettingsViewTests, TheProjectsBoxSavesOnlyWhenItLosesFocus)
{
    // The account is put in before the screen opens. There is just one, so there is one
    // ProjectsBox and Named finds it without doubt.
    SettingsViewHarness test(PlatformStyle::Windows, [](AppSettings& settings) { settings.Accounts = {Account("fake", "contoso")}; });
    test.Harness.Screen().SetPage(SettingsPage::Accounts);
    auto* projects = test.Named<QLineEdit>(QStringLiteral("ProjectsBox"));
    projects->setFocus();
    QTest::keyClicks(projects, QStringLiteral("Platform, Mobile"));
    SettingsHarness::Settle();
    // Settling first gives a save per keystroke the chance to show up; the count of zero proves
    // that typing alone stores nothing.
    EXPECT_EQ(test.Harness.Store->Updates, 0);
    // The other button lies outside the settings view, so focus really leaves the box without any
    // setting being touched.
    test.Elsewhere->setFocus();
    SettingsHarness::Settle();
    // "Platform, Mobile" is split at the comma and the blank is dropped, which gives two names.
    // value(0) returns an empty account if the list is empty, so the check would fail and not
    // crash.
    EXPECT_EQ(test.Harness.Stored().Accounts.value(0).Projects, QStringList({"Platform", "Mobile"}));
    // Leaving the box saves once, not once per project.
    EXPECT_EQ(test.Harness.Store->Updates, 1);
}

TEST(SettingsViewTests, BadgesAreGreyForGitHubAndBlueForAzureDevOps)
{
    SettingsViewHarness test(PlatformStyle::Windows, [](AppSettings& settings) {
        settings.Accounts = {Account("github", "octo"), Account("azure-devops", "contoso")};
    });
    test.Harness.Screen().SetPage(SettingsPage::Accounts);
    const QList<QFrame*> badges = test.View->findChildren<QFrame*>(QStringLiteral("Badge"));
    ASSERT_EQ(badges.size(), 2);
    // findChildren promises no order on screen, so the badges are sorted by height. Their
    // positions are mapped to the view first, since y() alone is relative to each badge's own
    // parent.
    QFrame* first = badges[0]->mapTo(test.View, QPoint()).y() < badges[1]->mapTo(test.View, QPoint()).y() ? badges[0] : badges[1];
    QFrame* second = first == badges[0] ? badges[1] : badges[0];
    // The point lies three pixels in from the left edge, so that it meets the badge's fill and not
    // its letters. Comparing exact colors works because the harness fixes the light theme.
    EXPECT_EQ(test.Pixel(first, QPoint(3, 16)), QColor(0x3A, 0x3A, 0x40));
    EXPECT_EQ(test.Pixel(second, QPoint(3, 16)), QColor(0x1F, 0x6F, 0xD1));
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("BadgeText"))->text(), QStringLiteral("GH"));
    EXPECT_EQ(second->findChild<QLabel*>(QStringLiteral("BadgeText"))->text(), QStringLiteral("AZ"));
}

// The real main window of each look opens its settings screen where the look wants it:
// in its settings page (Windows) or in the settings window (macOS, KDE), which the KDE
// close bar closes.
TEST(SettingsViewTests, TheMainWindowShowsTheScreenAsItsLookWants)
{
    struct Row
    {
        PlatformStyle look;
        const char* title;
        QSize size;
        Qt::WindowModality modality;
    };
    // The Windows row leaves title and size empty because its part of the loop ends before they
    // are compared.
    const Row rows[] = {
        {PlatformStyle::Windows, "", {}, Qt::NonModal},
        {PlatformStyle::Mac, "Settings", {900, 680}, Qt::NonModal},
        {PlatformStyle::Kde, "Configure — Velmor", {1100, 760}, Qt::WindowModal},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(SettingsViewModel::Name(row.look).toStdString());
        // Each look gets a new main window, so nothing left open by one look reaches the next.
        test::MainWindowHarness m;
        m.Open(std::nullopt, row.look);
        // The Windows title bar's settings button opens them there.
        if (row.look == PlatformStyle::Windows)
            QTest::mouseClick(m.Named<QPushButton>(QStringLiteral("SettingsButton")), Qt::LeftButton);
        else
            m.Model->OpenSettingsCommand()->Execute();
        test::Settle();
        SettingsViewModel* screen = m.Model->SettingsScreen();
        ASSERT_NE(screen, nullptr);
        // The cast gives null both when there is no settings window and when it is of another
        // type, so the Windows look expects null and the others must not get it.
        auto* window = qobject_cast<SettingsWindow*>(m.Window->ChildWindows().Settings());
        if (row.look == PlatformStyle::Windows) {
            EXPECT_EQ(window, nullptr);
            auto* view = m.Named<SettingsView>(QStringLiteral("SettingsView"));
            // The view must be bound to the very screen the main model made, not to one of its
            // own.
            EXPECT_EQ(DataContext(view), screen);
            EXPECT_TRUE(view->isVisible());
            // Windows ends here, as the rest is about a separate window and how it closes.
            continue;
        }
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(row.title));
        EXPECT_EQ(window->size(), row.size);
        EXPECT_EQ(window->minimumSize(), QSize(720, 480));
        EXPECT_EQ(window->windowModality(), row.modality);
        EXPECT_EQ(DataContext(window->View()), screen);
        // KDE closes through its own close bar and macOS through the window itself; both ways have
        // to lead to the same end.
        if (row.look == PlatformStyle::Kde) {
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("KdeCloseButton")), Qt::LeftButton);
        } else {
            window->close();
        }
        test::Settle();
        // Closing must drop the model's screen as well as the window, or the main window would go
        // on holding a screen nobody sees.
        EXPECT_EQ(m.Model->SettingsScreen(), nullptr);
        EXPECT_EQ(m.Window->ChildWindows().Settings(), nullptr);
    }
}

// The view is built before the window gives it its screen, so the Windows look's large
// page title must follow the class its page column takes later.
TEST(SettingsViewTests, TheWindowsLooksPageTitleIsLargeInTheMainWindow)
{
    test::MainWindowHarness m;
    m.Open(std::nullopt, PlatformStyle::Windows);
    m.Model->OpenSettingsCommand()->Execute();
    test::Settle();
    // Looked up inside the settings view, so another label of that name elsewhere in the main
    // window can't be taken for it.
    auto* title = m.Named<SettingsView>(QStringLiteral("SettingsView"))->findChild<QLabel*>(QStringLiteral("PageTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("General"));
    // pointSizeF gives -1 for a font sized in pixels, so this also requires the size to be set in
    // points.
    EXPECT_DOUBLE_EQ(title->font().pointSizeF(), 21.0);
    EXPECT_EQ(title->font().weight(), QFont::DemiBold);
}

} // namespace
} // namespace velmor
