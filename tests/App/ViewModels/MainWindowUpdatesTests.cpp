/*
 * Checks how the window reaches its updates model: which screen the About and update commands open
 * under each platform look, that the settings screen shares the window's model, and when the timed
 * check runs. The command tests use a settings harness without an update server, so a check there
 * ends in a failure message. The timing test builds its own window around a held update service
 * and moves the clock by hand.
 */
#include "SettingsTestSupport.h"
#include "UpdatesTestSupport.h"
#include "WindowTestSupport.h"

#include "App/Ui/Command.h"
#include "App/ViewModels/UpdatesViewModel.h"

#include "common/Await.h"
#include "common/Printers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::SettingsHarness;
using namespace std::chrono_literals;

TEST(MainWindowUpdatesTests, AboutAndCheckForUpdatesGoWhereTheLookShowsThem)
{
    // Expected target of each command per look. Windows uses the settings for both, Mac only for
    // the update check, and Kde for neither.
    struct Row
    {
        PlatformStyle look;
        bool aboutOpensSettings;
        bool checkOpensSettings;
    };
    for (const Row& row : {Row{PlatformStyle::Windows, true, true}, Row{PlatformStyle::Mac, false, true}, Row{PlatformStyle::Kde, false, false}}) {
        SCOPED_TRACE(static_cast<int>(row.look));
        {
            SettingsHarness harness(row.look);
            MainWindowViewModel& window = *harness.Window;
            QSignalSpy about(&window, &MainWindowViewModel::AboutRequested);
            window.OpenAboutCommand()->Execute();
            // The two targets exclude each other: either the settings open or AboutRequested is
            // raised once for a view to answer.
            EXPECT_EQ(about.count(), row.aboutOpensSettings ? 0 : 1);
            EXPECT_EQ(window.IsSettingsShown(), row.aboutOpensSettings);
            if (row.aboutOpensSettings) {
                EXPECT_EQ(window.SettingsScreen()->Page(), SettingsPage::Updates);
            }
        }
        {
            // A fresh harness, so that settings opened by About cannot pass for settings opened by
            // the update check.
            SettingsHarness harness(row.look);
            MainWindowViewModel& window = *harness.Window;
            window.CheckForUpdatesCommand()->Execute();
            EXPECT_EQ(window.IsSettingsShown(), row.checkOpensSettings);
            // A copy without an update server says so.
            SettingsHarness::Settle();
            EXPECT_EQ(window.Updates()->State(), UpdateState::Failed);
            EXPECT_EQ(window.Updates()->Error(), QStringLiteral("This copy of Velmor has nowhere to look for updates."));
        }
    }
}

TEST(MainWindowUpdatesTests, TheUpdateSettingsShowTheWindowsOwnUpdatesModel)
{
    SettingsHarness harness(PlatformStyle::Mac);
    MainWindowViewModel& window = *harness.Window;
    SettingsViewModel& screen = harness.Open();
    // Moved off the updates page first, so that ending up there can only be the command's doing.
    screen.SetPage(SettingsPage::General);
    window.OpenUpdateSettingsCommand()->Execute();
    EXPECT_EQ(window.SettingsScreen(), &screen) << "the open screen turns its page";
    EXPECT_EQ(screen.Page(), SettingsPage::Updates);
    EXPECT_EQ(screen.Updates(), window.Updates());
    // Read by name through Qt's property system, which must yield the same object as the C++
    // getter.
    EXPECT_EQ(window.property("Updates").value<QObject*>(), window.Updates());
}

TEST(MainWindowUpdatesTests, LoadingStartsTheDailyCheckAndClosingStopsIt)
{
    test::WindowHarness harness;
    auto service = std::make_shared<test::HeldUpdateService>();
    service->Answer = test::Release(QStringLiteral("2.0.0"));
    // The harness window is replaced to pass in the update service and a build of 1.4.0. The
    // service answers 2.0.0, which is newer and so counts as an available update.
    harness.Window = std::make_unique<MainWindowViewModel>(LaunchOptions::Default(), harness.Factory, harness.Settings, nullptr, nullptr,
                                                           harness.Time, nullptr, nullptr, nullptr, service,
                                                           AppBuild{*ReleaseVersion::TryParse(QStringLiteral("1.4.0")), std::nullopt});
    harness.Load();
    // Loading alone asks nothing; the first request comes once ten seconds have passed.
    EXPECT_TRUE(service->Channels.isEmpty());
    harness.Time->Advance(10s);
    test::DocumentHarness::SettleAll();
    EXPECT_EQ(service->Channels.size(), 1);
    EXPECT_TRUE(harness.Window->Updates()->IsUpdateAvailable());
    EXPECT_EQ(harness.Settings->File().Read().value_or(AppSettings::Default()).LastUpdateCheck, harness.Time->GetUtcNow());
    EXPECT_EQ(harness.Window->Settings().LastUpdateCheck, harness.Time->GetUtcNow());

    test::Await(harness.Window->DisposeAsync());
    harness.Time->Advance(48h);
    test::DocumentHarness::SettleAll();
    // Two days would be enough for another daily check, so a count that stays at 1 shows the timer
    // ended with the window.
    EXPECT_EQ(service->Channels.size(), 1);
}

} // namespace
} // namespace velmor
