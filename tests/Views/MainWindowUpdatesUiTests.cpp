// The real main window and the updates model: the window's launcher opens update addresses
// while the window is open, and the About window opens where the look asks for it.
#include "MainWindowHarness.h"

#include "App/Launch/VelmorLinks.h"
#include "App/Ui/Command.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/UpdatesViewModel.h"
#include "Views/AboutWindow.h"
#include "Views/ChildWindows.h"
#include "Views/MainWindow.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "common/settle/Settle.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Checks how the window and the models behind it work together on updates and the About request.
// The first test gives the window a launcher that records addresses, downloads through the updates
// model, and then closes the window to see the model's OpenUrl emptied. The second sends the same
// About command to two looks: one answers inside the settings, the other with a dialog.
TEST(MainWindowUpdatesUi, TheWindowsLauncherOpensUpdateAddressesWhileTheWindowIsOpen)
{
    test::MainWindowHarness harness;
    harness.Open(std::nullopt);
    QStringList opened;
    harness.Window->SetLauncher(UrlLauncher([&opened](const QUrl& address) {
        opened.append(address.toString());
        return true;
    }));
    UpdatesViewModel* updates = harness.Model->Updates();
    ASSERT_TRUE(updates->OpenUrl);
    test::Await(updates->DownloadAsync());
    EXPECT_EQ(opened, QStringList{VelmorLinks::Download().toString()});

    QSignalSpy closed(harness.Window.get(), &MainWindow::Closed);
    harness.Window->close();
    ASSERT_TRUE(closed.wait(30000) || !closed.isEmpty());
    EXPECT_FALSE(updates->OpenUrl) << "a closed window opens nothing";
}

TEST(MainWindowUpdatesUi, AboutOpensTheAboutWindowOutsideTheWindowsLook)
{
    for (const PlatformStyle look : {PlatformStyle::Windows, PlatformStyle::Kde}) {
        SCOPED_TRACE(static_cast<int>(look));
        // A new harness for each look, so the settings page opened in the first round cannot
        // affect the second.
        test::MainWindowHarness harness;
        harness.Open(std::nullopt, look);
        harness.Model->OpenAboutCommand()->Execute();
        test::Settle();
        QDialog* about = harness.Window->ChildWindows().About();
        // The Windows look has no dialog to examine, so the round ends after checking that the
        // settings became active in its place.
        if (look == PlatformStyle::Windows) {
            EXPECT_EQ(about, nullptr);
            EXPECT_TRUE(harness.Model->IsSettingsActive()) << "the Windows look shows the About page";
            continue;
        }
        ASSERT_NE(qobject_cast<AboutWindow*>(about), nullptr);
        EXPECT_TRUE(about->isVisible());
        EXPECT_EQ(about->windowTitle(), QStringLiteral("About Velmor — Velmor"));
        // A second request brings the same window forward.
        harness.Model->OpenAboutCommand()->Execute();
        test::Settle();
        // Comparing with the pointer from the first request shows that the dialog was reused and
        // not replaced by an equal one.
        EXPECT_EQ(harness.Window->ChildWindows().About(), about);
        // Once the dialog is dismissed, the window has to forget it, so that About() gives null
        // and not a pointer to a closed dialog.
        about->reject();
        test::Settle();
        EXPECT_EQ(harness.Window->ChildWindows().About(), nullptr);
    }
}

} // namespace
} // namespace velmor
