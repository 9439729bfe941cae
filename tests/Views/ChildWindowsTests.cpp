// The main window's settings and About windows, made by stand-in factories: where each look
// shows the settings, and one About window at a time with the right owner.
#include "MainWindowHarness.h"

#include "App/ViewModels/MainWindowViewModel.h"
#include "Views/ChildWindows.h"
#include "Views/MainWindow.h"
#include "common/settle/Settle.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTest>

namespace velmor {
namespace {

using test::MainWindowHarness;
using test::Settle;

// Plain dialogs standing in for the real windows; remembers what each call was given.
struct StandIns
{
    // Counting the factory calls tells a newly made window from an existing one that was merely
    // asked for again.
    int SettingsMade = 0;
    int AboutMade = 0;
    QObject* AboutModel = nullptr;
    // Starts as Windows, so finding Mac here later proves that the look was passed on.
    PlatformStyle AboutLook = PlatformStyle::Windows;
    QWidget* AboutParent = nullptr;

    // The factory's functions hold this object's address, so it must neither move nor go away
    // while a window may still be requested.
    ChildWindowFactory Factory()
    {
        ChildWindowFactory factory;
        factory.SettingsWindow = [this](QObject*, PlatformStyle, QWidget* parent) {
            ++SettingsMade;
            // The dialog is returned unshown and without a modality. Whatever the tests find of
            // those was set by the code that called the factory.
            auto* window = new QDialog(parent);
            window->setObjectName(QStringLiteral("SettingsWindow"));
            return window;
        };
        factory.AboutWindow = [this](QObject* updates, PlatformStyle look, QWidget* parent) {
            ++AboutMade;
            AboutModel = updates;
            AboutLook = look;
            AboutParent = parent;
            auto* window = new QDialog(parent);
            window->setObjectName(QStringLiteral("AboutWindow"));
            return window;
        };
        return factory;
    }
};

// When Opens is false the look shows its settings inside the main window, so no dialog is made and
// Modality is not compared.
struct SettingsCase
{
    const char* Name;
    PlatformStyle Look;
    bool Opens;
    Qt::WindowModality Modality;
};

// GoogleTest finds this by argument lookup and prints the case's name in messages instead of its
// raw bytes.
void PrintTo(const SettingsCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ChildWindowsSettingsTest : public testing::TestWithParam<SettingsCase>
{
};

TEST_P(ChildWindowsSettingsTest, ShowsTheSettingsAsTheLookWantsAndTellsWhenTheUserClosesThem)
{
    const SettingsCase& c = GetParam();
    MainWindowHarness m;
    m.Open(std::nullopt, c.Look);
    StandIns standIns;
    ChildWindows& children = m.Window->ChildWindows();
    children.SetFactory(standIns.Factory());
    // Counts the closes reported as the user's: one after the first close, and still one at the
    // end.
    QSignalSpy closedByUser(&children, &ChildWindows::SettingsClosed);
    // A bare object is enough as the screen: a non-null pointer asks for the window and null takes
    // it away.
    QObject screen;

    m.Window->ShowSettingsWindow(&screen);
    // The repeated request must reuse the window, so SettingsMade stays at 1 for the looks that
    // open one.
    m.Window->ShowSettingsWindow(&screen);
    Settle();
    EXPECT_EQ(standIns.SettingsMade, c.Opens ? 1 : 0);
    QDialog* window = children.Settings();
    ASSERT_EQ(window != nullptr, c.Opens);
    // The Windows look ends here, having shown that neither request made a dialog.
    if (!window)
        return;
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), m.Window.get());
    EXPECT_EQ(window->windowModality(), c.Modality);
    // While the settings window is open it owns further child windows; once it is closed, the main
    // window does so again.
    EXPECT_EQ(children.Owner(), window);

    window->close();
    Settle();
    EXPECT_EQ(children.Settings(), nullptr);
    EXPECT_EQ(children.Owner(), m.Window.get());
    EXPECT_EQ(closedByUser.size(), 1);

    // A window closed because the screen went away is not the user's close.
    m.Window->ShowSettingsWindow(&screen);
    // QPointer turns null when its object is deleted, so the check below proves that the window
    // was destroyed and not just hidden.
    QPointer<QDialog> second = children.Settings();
    ASSERT_TRUE(second);
    m.Window->ShowSettingsWindow(nullptr);
    Settle();
    EXPECT_FALSE(second);
    EXPECT_EQ(children.Settings(), nullptr);
    EXPECT_EQ(closedByUser.size(), 1);
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Looks, ChildWindowsSettingsTest,
                         testing::Values(SettingsCase{"WindowsShowsThemInsideTheMainWindow", PlatformStyle::Windows, false, Qt::NonModal},
                                         SettingsCase{"MacOwnsAWindowThatLeavesTheMainWindowUsable", PlatformStyle::Mac, true, Qt::NonModal},
                                         SettingsCase{"KdeShowsAModalWindow", PlatformStyle::Kde, true, Qt::WindowModal}),
                         [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.Name); });

TEST(ChildWindowsAboutTest, AskingTwiceGivesOneWindowOwnedByAVisibleSettingsWindow)
{
    MainWindowHarness m;
    m.Open(std::nullopt, PlatformStyle::Mac);
    StandIns standIns;
    ChildWindows& children = m.Window->ChildWindows();
    children.SetFactory(standIns.Factory());
    QObject screen;
    m.Window->ShowSettingsWindow(&screen);
    Settle();
    ASSERT_NE(children.Settings(), nullptr);

    // Both requests come before events are processed, so the second must already find the window
    // made by the first.
    emit m.Model->AboutRequested();
    emit m.Model->AboutRequested();
    Settle();
    EXPECT_EQ(standIns.AboutMade, 1);
    QDialog* about = children.About();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->isModal());
    // The settings window is the parent here because it is visible. After it has closed, the same
    // request gives the main window as the parent.
    EXPECT_EQ(standIns.AboutParent, children.Settings());
    EXPECT_EQ(standIns.AboutLook, PlatformStyle::Mac);

    // Closed, it is forgotten; the next one belongs to the main window once the settings
    // window has gone.
    about->close();
    // About goes first because it is a child of the settings window and would be destroyed
    // together with it.
    children.Settings()->close();
    Settle();
    EXPECT_EQ(children.About(), nullptr);
    emit m.Model->AboutRequested();
    Settle();
    EXPECT_EQ(standIns.AboutMade, 2);
    EXPECT_EQ(standIns.AboutParent, m.Window.get());
    ASSERT_NE(children.About(), nullptr);
    children.About()->close();
    Settle();
}

TEST(ChildWindowsAboutTest, WithoutARegisteredWindowARequestOpensNothing)
{
    MainWindowHarness m;
    m.Open(std::nullopt, PlatformStyle::Kde);
    // An empty factory holds empty std::functions, and calling one would throw, so the requests
    // below must check for that first.
    m.Window->ChildWindows().SetFactory({});
    QObject screen;
    // Kde opens a settings dialog when a factory is set, so finding none here is due to the empty
    // factory and not to the look.
    m.Window->ShowSettingsWindow(&screen);
    emit m.Model->AboutRequested();
    Settle();
    EXPECT_EQ(m.Window->ChildWindows().Settings(), nullptr);
    EXPECT_EQ(m.Window->ChildWindows().About(), nullptr);
}

} // namespace
} // namespace velmor
