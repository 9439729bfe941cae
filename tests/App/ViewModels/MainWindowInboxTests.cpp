/*
 * Tests how the main window drives its inbox, with a fake pull request service that records the
 * calls it receives. Settings changes and commands go in through the window, SettleAll lets the
 * resulting work finish, and the recorded calls then show whether a refresh took place. Time comes
 * from the harness, so polling is tested by moving the clock. InboxWindow must build the harness
 * and the fake before the window that uses them.
 */
#include "WindowTestSupport.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/Ui/Command.h"
#include "App/ViewModels/InboxViewModel.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "fakes/FakePullRequestProvider.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::WindowHarness;

// A window whose locator knows the fake service.
struct InboxWindow
{
    // The arguments read Harness and Fake, which works because members are initialised in
    // declaration order and Window is declared last.
    InboxWindow()
        : Window(LaunchOptions::Default(), Harness.Factory, Harness.Settings,
                 std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{Fake}), nullptr, Harness.Time)
    {
    }
    // Runs before the members are destroyed, so the harness and the fake are still there while the
    // window shuts down.
    ~InboxWindow() { test::Await(Window.DisposeAsync()); }

    WindowHarness Harness;
    std::shared_ptr<test::FakePullRequestProvider> Fake = std::make_shared<test::FakePullRequestProvider>();
    MainWindowViewModel Window;
};

TEST(MainWindowInbox, ShowingTheInboxCoversTheTabsAndRefreshesIt)
{
    InboxWindow w;
    test::Await(w.Window.ApplySettingsAsync([](AppSettings s) {
        s.Accounts = {ProviderAccount{QStringLiteral("fake"), QStringLiteral("fake.example"), QStringLiteral("octo"), {}}};
        return s;
    }));
    test::DocumentHarness::SettleAll();
    // The accounts changed: the inbox refreshed quietly.
    EXPECT_EQ(w.Fake->Calls, QStringList{QStringLiteral("ListMine octo")});

    w.Window.SetIsSettingsActive(true);
    w.Window.ShowInboxCommand()->Execute(QVariant());
    test::DocumentHarness::SettleAll();
    EXPECT_TRUE(w.Window.IsInboxShown());
    EXPECT_FALSE(w.Window.IsSettingsActive());
    // The second call comes from showing the inbox.
    EXPECT_EQ(w.Fake->Calls.size(), 2);
    ASSERT_EQ(w.Fake->Prompts.size(), 2u);
    EXPECT_TRUE(w.Fake->Prompts[1].Suppressed());
}

TEST(MainWindowInbox, AnOpeningFailureNoStartPageAskedForIsShownInTheInbox)
{
    InboxWindow w;
    w.Window.ReportOpenError(nullptr, QStringLiteral("Could not find that pull request."));
    EXPECT_EQ(w.Window.Inbox()->ErrorMessage(), std::optional<QString>(QStringLiteral("Could not find that pull request.")));
}

TEST(MainWindowInbox, AChangedRefreshIntervalRestartsPolling)
{
    InboxWindow w;
    test::Await(w.Window.ApplySettingsAsync([](AppSettings s) {
        s.Accounts = {ProviderAccount{QStringLiteral("fake"), QStringLiteral("fake.example"), QStringLiteral("octo"), {}}};
        s.InboxRefreshMinutes = 0;
        return s;
    }));
    test::DocumentHarness::SettleAll();
    // Drops the refresh caused by adding the account, leaving the list to what follows the new
    // interval.
    w.Fake->Calls.clear();
    test::Await(w.Window.ApplySettingsAsync([](AppSettings s) {
        s.InboxRefreshMinutes = 3;
        return s;
    }));
    // Exactly one interval passes, so one poll is expected.
    w.Harness.Time->Advance(std::chrono::minutes(3));
    test::DocumentHarness::SettleAll();
    EXPECT_EQ(w.Fake->Calls, QStringList{QStringLiteral("ListMine octo")});
}

} // namespace
} // namespace velmor
