/*
 * Tests what the main window does with settings, left-over crash reports and first-time setup. A
 * settings change is a function applied to the settings as stored; the result goes to the file and
 * then to the window, its tabs and the host list. The crash offer combines the stored choice with
 * the answer to a prompt to send, delete or keep the reports. The setup wizard works through
 * functions given by the window, and closing it stores the time of completion. Windows made by a
 * test itself are disposed of before it ends, while the services they use still exist.
 */
#include "WindowTestSupport.h"

#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/Setup/SetupViewModel.h"
#include "Diagnostics/CrashReporter.h"
#include "Diagnostics/MakerServer.h"
#include "Foundation/VelmorException.h"
#include "Review/EnterpriseHosts.h"
#include "Updates/UpdateServerClient.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "fakehttp/MakerServerBench.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmor {
namespace {

using test::WindowHarness;

// The window holds settings that have become older than the file. A change must be applied to the
// file's content, or the other process's value would be lost.
TEST(MainWindowSettingsChange, KeepsWhatAnotherProcessWroteAndReachesTabsThemeFontAndHosts)
{
    WindowHarness harness;
    auto hosts = std::make_shared<EnterpriseHosts>();
    MainWindowViewModel window(LaunchOptions::Default(), harness.Factory, harness.Settings, nullptr, nullptr, harness.Time, nullptr,
                               nullptr, nullptr, nullptr, std::nullopt, nullptr, hosts);
    auto* tab = new DocumentViewModel(&window, ChangeSource::Unstaged(), {});
    window.Activate(window.Add(tab));
    ASSERT_TRUE(test::Await(tab->OpenRepositoryAsync(harness.Repository.Path())));
    ASSERT_TRUE(tab->ShowMinimap());

    // Written by another window after this one read the settings.
    test::WriteSettingsFile(harness.Data.path(), [](AppSettings& s) { s.InboxRefreshMinutes = 17; });

    // The function sets four fields and leaves the refresh interval alone, so the 17 checked below
    // can only have come from the file.
    test::Await(window.ApplySettingsAsync([](AppSettings s) {
        s.ShowMinimap = false;
        s.Theme = ThemePreference::Dark;
        s.CodeFontSize = 15.0;
        s.GitHubEnterpriseHosts = {QStringLiteral("git.contoso.example")};
        return s;
    }));

    // Read again from the file, so the checks compare what was written with what the window holds.
    const AppSettings stored = *harness.Settings->File().Read();
    EXPECT_EQ(stored.InboxRefreshMinutes, 17);
    EXPECT_FALSE(stored.ShowMinimap);
    EXPECT_EQ(window.Settings(), stored);
    EXPECT_FALSE(tab->ShowMinimap());
    EXPECT_EQ(window.Theme(), ThemePreference::Dark);
    EXPECT_EQ(window.CodeFontSize(), std::optional<double>(15.0));
    // The host was stored in lower case: the list ignores case when looking one up.
    EXPECT_TRUE(hosts->Contains(QStringLiteral("GIT.contoso.example")));
    // Applying the theme did not write it a second time.
    EXPECT_EQ(harness.Settings->Updates, 1);
    test::Await(window.DisposeAsync());
}

TEST(MainWindowSettingsChange, AFailedWriteFailsWithItsSentenceAndChangesNothing)
{
    WindowHarness harness;
    // Makes the store refuse the write, so the test can check that the window does not run ahead
    // of the file.
    harness.Settings->FailUpdates = true;
    const AppSettings before = harness.Window->Settings();
    try {
        test::Await(harness.Window->ApplySettingsAsync([](AppSettings s) {
            s.Theme = ThemePreference::Light;
            return s;
        }));
        FAIL() << "the write did not fail";
    } catch (const VelmorException& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("Could not write the settings: the disk is full."));
    }
    // The new theme must not show in the window when it was not stored; otherwise the two would
    // disagree until the next start.
    EXPECT_EQ(harness.Window->Settings(), before);
    EXPECT_EQ(harness.Window->Theme(), before.Theme);
}

// Gives an exception to record without having to throw and catch one.
std::exception_ptr Crash()
{
    return std::make_exception_ptr(std::runtime_error("boom"));
}

// A stored choice decides without a prompt. With none stored the answer decides, and without a
// usable answer the reports are kept for another time.
TEST(MainWindowCrashOffer, SendsDeletesOrKeepsTheReportsAsStoredOrAnswered)
{
    enum class Outcome { Sent, Deleted, Kept };
    struct Case
    {
        const char* Name;
        // Empty means that no choice has been stored yet.
        std::optional<bool> Stored;
        bool HasPrompt;
        // Empty means that the prompt was closed without an answer.
        std::optional<CrashReportsChoice> Answer;
        bool Asked;
        Outcome Expected;
        // Differs from Stored in one case, "always send". A plain "send" or "don't send" holds for
        // this time and leaves the setting empty.
        std::optional<bool> StoredAfter;
    };
    // In the two stored cases the prompt would answer the opposite of the setting, so a prompt
    // shown by mistake would also change the outcome. The value 7 stands for an answer that is
    // none of the known choices.
    const Case cases[] = {
        {"stored yes", true, true, CrashReportsChoice::DontSend, false, Outcome::Sent, true},
        {"stored no", false, true, CrashReportsChoice::Send, false, Outcome::Deleted, false},
        {"send", std::nullopt, true, CrashReportsChoice::Send, true, Outcome::Sent, std::nullopt},
        {"always send", std::nullopt, true, CrashReportsChoice::AlwaysSend, true, Outcome::Sent, true},
        {"don't send", std::nullopt, true, CrashReportsChoice::DontSend, true, Outcome::Deleted, std::nullopt},
        {"prompt closed", std::nullopt, true, std::nullopt, true, Outcome::Kept, std::nullopt},
        {"unknown answer", std::nullopt, true, static_cast<CrashReportsChoice>(7), true, Outcome::Kept, std::nullopt},
        {"no prompt", std::nullopt, false, std::nullopt, false, Outcome::Kept, std::nullopt},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Name);
        // The harness is made anew for each case, with the stored choice in place before the
        // window under test is built.
        WindowHarness harness(LaunchOptions::Default(), [&](AppSettings& s) { s.SendCrashReports = entry.Stored; });
        test::MakerServerBench bench(TimeProvider::System());
        test::FakeExchange accepted;
        accepted.Method = "POST";
        accepted.Target = "/crashes?api-version=2026-11-01";
        accepted.Status = 201;
        // One exchange has to answer for both reports, so it is given no number of times.
        accepted.Times = std::nullopt;
        bench.Server().Add(accepted);
        DiagnosticsOptions options;
        options.Directory = harness.Data.path();
        options.AppVersion = QStringLiteral("1.2.3");
        auto reports = std::make_shared<CrashReporter>(bench.Client(QStringLiteral("crash-reports")), options, *harness.Time,
                                                       QStringLiteral("linux-x64"));
        // Two reports are recorded so that the number passed to the prompt and the number of
        // requests can be told apart from a plain yes.
        reports->Record(Crash(), true);
        reports->Record(Crash(), true);
        MainWindowViewModel window(LaunchOptions::Default(), harness.Factory, harness.Settings, nullptr, nullptr, harness.Time, nullptr,
                                   nullptr, nullptr, nullptr, std::nullopt, reports);
        QList<int> asked;
        // Without a handler the window has nobody to ask, which is the "no prompt" case.
        if (entry.HasPrompt) {
            // The answer is copied into the closure. A coroutine lambda reads its captures from
            // the closure object, so that object must live until the coroutine ends; the window
            // holds it throughout the offer.
            window.AskToSendCrashReports = [&asked, answer = entry.Answer](int count) -> QCoro::Task<std::optional<CrashReportsChoice>> {
                asked.append(count);
                co_return answer;
            };
        }

        test::Await(window.OfferCrashReportsAsync());

        // A list instead of a flag: {2} proves that the prompt came once and was told of both
        // reports.
        EXPECT_EQ(asked, entry.Asked ? QList<int>{2} : QList<int>{});
        // Each report is sent in a request of its own, so two reports make two requests.
        EXPECT_EQ(bench.Server().RequestCount(), entry.Expected == Outcome::Sent ? 2 : 0);
        // Sending and deleting both empty the list, which is why the request count above is needed
        // to tell them apart.
        EXPECT_EQ(reports->Pending().size(), entry.Expected == Outcome::Kept ? 2u : 0u);
        // Falls back to the defaults when there is no settings file to read.
        EXPECT_EQ(harness.Settings->File().Read().value_or(AppSettings::Default()).SendCrashReports, entry.StoredAfter);
        test::Await(window.DisposeAsync());
    }
}

TEST(MainWindowCrashOffer, AFailedSendKeepsTheReports)
{
    // With the choice stored as yes, the reports are sent without a prompt, so no handler is set
    // here.
    WindowHarness harness(LaunchOptions::Default(), [](AppSettings& s) { s.SendCrashReports = true; });
    test::MakerServerBench bench(TimeProvider::System());
    test::FakeExchange busy;
    busy.Method = "POST";
    busy.Target = "/crashes?api-version=2026-11-01";
    // The server answers but does not accept the report.
    busy.Status = 503;
    bench.Server().Add(busy);
    DiagnosticsOptions options;
    options.Directory = harness.Data.path();
    auto reports = std::make_shared<CrashReporter>(bench.Client(QStringLiteral("crash-reports")), options, *harness.Time, QStringLiteral("linux-x64"));
    reports->Record(Crash(), true);
    MainWindowViewModel window(LaunchOptions::Default(), harness.Factory, harness.Settings, nullptr, nullptr, harness.Time, nullptr, nullptr,
                               nullptr, nullptr, std::nullopt, reports);

    test::Await(window.OfferCrashReportsAsync());

    // One request for one report: the offer does not try again by itself, and the report stays
    // pending.
    EXPECT_EQ(bench.Server().RequestCount(), 1);
    EXPECT_EQ(reports->Pending().size(), 1u);
    test::Await(window.DisposeAsync());
}

// The offer needs three things at once: a launch that asks for it, no stored completion time and
// no accounts. Each case after the first breaks one of them.
TEST(MainWindowSetupOffer, OfferedOnABareStartOfACopyNeverSetUpWithoutAccounts)
{
    struct Case
    {
        const char* Name;
        bool Offer;
        // Empty when the case needs no change to the default settings.
        std::function<void(AppSettings&)> Adjust;
        bool Expected;
    };
    const Case cases[] = {
        {"bare start", true, {}, true},
        {"something named", false, {}, false},
        {"set up before", true, [](AppSettings& s) { s.SetupCompletedAt = TimePoint::FromUnixSeconds(1'700'000'000); }, false},
        {"an account", true, [](AppSettings& s) { s.Accounts.append(ProviderAccount{QStringLiteral("github"), QStringLiteral("github.com"), QStringLiteral("octo"), {}}); }, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Name);
        LaunchOptions launch = LaunchOptions::Default();
        launch.OfferSetup = entry.Offer;
        WindowHarness harness(launch, entry.Adjust);
        EXPECT_EQ(harness.Window->OffersSetup(), entry.Expected);
        // Read by name as well, which fails if the value is no longer exposed as a Qt property.
        EXPECT_EQ(harness.Window->property("OffersSetup").toBool(), entry.Expected);
    }
}

TEST(MainWindowSetupOffer, ClosingTheWizardMarksSetupDoneOnceAndShowsTheInboxWhenAsked)
{
    WindowHarness harness;
    const TimePoint first = harness.Time->GetUtcNow();
    // Called by name through the meta-object, which returns false if the method cannot be invoked
    // that way or takes other arguments.
    EXPECT_TRUE(QMetaObject::invokeMethod(harness.Window.get(), "OnSetupClosed", Q_ARG(bool, false)));
    // The call returns no task to await, so the write it starts has to be given time to finish.
    test::DocumentHarness::SettleAll();
    EXPECT_EQ(harness.Window->Settings().SetupCompletedAt, first);
    EXPECT_EQ(harness.Settings->File().Read()->SetupCompletedAt, first);
    EXPECT_FALSE(harness.Window->IsInboxShown());

    // The clock moves on so that a second stamp would differ from the first. With the time
    // standing still, writing it again would go unnoticed.
    harness.Time->Advance(std::chrono::hours(1));
    harness.Window->OnSetupClosed(true);
    test::DocumentHarness::SettleAll();
    EXPECT_EQ(harness.Settings->File().Read()->SetupCompletedAt, first);
    // The second closing writes nothing; it just shows the inbox, because it was called with true.
    EXPECT_EQ(harness.Settings->Updates, 1);
    EXPECT_TRUE(harness.Window->IsInboxShown());
}

TEST(MainWindowSetupOffer, TheWizardWritesThroughTheWindowAndAsksTheBuildsServerOnlyWithAnUpdateClient)
{
    WindowHarness harness;
    // Written past the window, whose own copy is now out of date. The 9 turns up below once a
    // change made through the wizard has read the file.
    test::WriteSettingsFile(harness.Data.path(), [](AppSettings& s) { s.InboxRefreshMinutes = 9; });
    std::unique_ptr<SetupViewModel> wizard(harness.Window->CreateSetup(nullptr, QStringLiteral("/opt/velmor/velmor")));
    // A reference into the wizard, so it must not be used after the reset below.
    const SetupServices& given = wizard->Given();
    EXPECT_EQ(given.Velmor, QStringLiteral("/opt/velmor/velmor"));
    EXPECT_EQ(given.UpdateServer, std::nullopt);
    EXPECT_EQ(given.TimeProvider, harness.Time);

    // The wizard's change goes the same way as one made in the window, so the theme is expected
    // both in the window and in the file.
    test::Await(given.Apply([](AppSettings s) {
        s.Theme = ThemePreference::Dark;
        return s;
    }));
    EXPECT_EQ(harness.Window->Theme(), ThemePreference::Dark);
    EXPECT_EQ(given.Settings().InboxRefreshMinutes, 9);
    EXPECT_EQ(harness.Settings->File().Read()->Theme, ThemePreference::Dark);
    wizard.reset();

    test::MakerServerBench bench(TimeProvider::System());
    auto client = std::make_shared<UpdateServerClient>(bench.Client(QStringLiteral("downloads-server")), QStringLiteral("linux-x64"));
    MainWindowViewModel updating(LaunchOptions::Default(), harness.Factory, harness.Settings, nullptr, nullptr, harness.Time, nullptr,
                                 nullptr, nullptr, client);
    std::unique_ptr<SetupViewModel> second(updating.CreateSetup());
    // The first window was made without an update client and gave no server; this one has a client
    // and gives the default address.
    EXPECT_EQ(second->Given().UpdateServer, std::optional<QUrl>(MakerServer::DefaultUrl()));
    // The wizard goes before the window that created it is shut down.
    second.reset();
    test::Await(updating.DisposeAsync());
}

} // namespace
} // namespace velmor
