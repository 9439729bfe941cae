/*
 * Pins down what the updates model shows, announces, stores and opens, driving it through
 * UpdatesHarness with a fake service and a manual clock. A typical test sets an answer or a
 * failure, runs a check directly or through a command, settles the event loop and compares the
 * model with the harness's settings, changes and opened addresses. The answer has to be set before
 * the check starts, because the fake service copies it when it is called. Tests with a table of
 * rows build a new harness for each row, so nothing a row stores reaches the next.
 */
#include "UpdatesTestSupport.h"

#include "App/Launch/VelmorLinks.h"
#include "App/Ui/Command.h"
#include "App/Ui/ManualUiContext.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "common/ScopedEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ctime>

namespace velmor {
namespace {

using test::Release;
using test::UpdatesHarness;
using namespace std::chrono_literals;

// Takes the first argument of each recorded signal, in the order of emission and with duplicates
// kept, so that a test can compare a whole sequence of announcements and not just the set of
// names.
QStringList AnnouncedNames(const QSignalSpy& spy)
{
    QStringList names;
    for (const QList<QVariant>& call : spy)
        names.append(call.at(0).toString());
    return names;
}

// The local time zone for one test (tzset reads TZ again).
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const QString& zone)
    {
        m_environment.emplace();
        m_environment->Set("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        // Ending the environment comes before tzset, because the C library keeps the zone it read
        // last until it is told to read TZ again.
        m_environment.reset();
        tzset();
    }

private:
    // Optional so that the destructor can end it before calling tzset; a plain member would be
    // destroyed only after the destructor's body had run.
    std::optional<test::ScopedEnvironment> m_environment;
};

TEST(UpdatesViewModelTests, TheTextsFollowTheBuildAndTheStoredChannel)
{
    struct Row
    {
        const char* version;
        // Empty means that no channel was chosen, so the build's own version decides.
        std::optional<UpdateChannel> stored;
        const char* channel;
        bool development;
    };
    // A stored channel wins over the build: 1.5.0-beta with Stable stored shows Stable. Without
    // one, 1.5.0-beta follows Beta, while 1.0.0-local stays on Stable although it has a suffix
    // too, and is the one row that counts as a development build.
    const Row rows[] = {
        {"1.4.0", std::nullopt, "Stable", false},
        {"1.5.0-beta", std::nullopt, "Beta", false},
        {"1.5.0-beta", UpdateChannel::Stable, "Stable", false},
        {"1.4.0", UpdateChannel::Beta, "Beta", false},
        {"1.0.0-local", std::nullopt, "Stable", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        // The stored channel is put into the settings by the adjust callback, which the harness
        // runs before it creates the model, so the model starts with it.
        UpdatesHarness harness(QLatin1String(row.version), [&](AppSettings& s) { s.UpdateChannel = row.stored; });
        const UpdatesViewModel& model = *harness.Model;
        const QString channel = QLatin1String(row.channel);
        const QString display = QLatin1String(row.version) + QStringLiteral(" (abc1234)");
        EXPECT_EQ(model.DisplayVersion(), display);
        EXPECT_EQ(model.ChannelName(), channel);
        // The index is the position in the channel list: 0 for Stable, 1 for Beta.
        EXPECT_EQ(model.ChannelIndex(), channel == u"Beta" ? 1 : 0);
        EXPECT_EQ(model.Summary(), QStringLiteral("Version %1 · %2 · %3 channel").arg(display, AppBuild::Architecture(), channel));
        EXPECT_EQ(model.ChannelAndArchitecture(), channel + QStringLiteral(" channel · ") + AppBuild::Architecture());
        EXPECT_EQ(model.UpToDateDetail(), QLatin1String(row.version) + QStringLiteral(" is the newest version on the ") + channel
                                              + QStringLiteral(" channel."));
        EXPECT_EQ(model.AutomaticCheckDescription(), row.development ? QStringLiteral("Off for development builds: check by hand")
                                                                     : QStringLiteral("Once a day while Velmor is open"));
        EXPECT_EQ(model.StatusText(), QStringLiteral("Not checked yet"));
        EXPECT_FALSE(model.IsBannerShown());
        EXPECT_TRUE(harness.Changes.empty()) << "reading the settings stores nothing";
    }
}

TEST(UpdatesViewModelTests, TheComponentsNameWhatRuns)
{
    UpdatesHarness harness;
    QStringList names;
    for (const ComponentRow& row : harness.Model->Components())
        names.append(row.Name);
    // The order is checked first because the rows below are read by position.
    EXPECT_EQ(names, (QStringList{"Velmor", "C++ runtime", "Qt", "Runtime", "Operating system"}));
    const std::vector<ComponentRow>& rows = harness.Model->Components();
    EXPECT_EQ(rows[0].Version, QStringLiteral("1.4.0 (abc1234)"));
    EXPECT_TRUE(rows[1].Version.startsWith(QStringLiteral("GNU libstdc++ "))) << rows[1].Version.toStdString();
    // Two dots mean a version of three parts. Only that form and the major version are fixed here,
    // so a newer Qt 6 does not break the test.
    EXPECT_EQ(rows[2].Version.count(QLatin1Char('.')), 2) << rows[2].Version.toStdString();
    EXPECT_TRUE(rows[2].Version.startsWith(QStringLiteral("6."))) << rows[2].Version.toStdString();
    EXPECT_EQ(rows[3].Version, QStringLiteral("linux-x64"));
    EXPECT_TRUE(rows[4].Version.startsWith(QStringLiteral("Linux "))) << rows[4].Version.toStdString();
}

TEST(UpdatesViewModelTests, TheHourlyTickChecksOnlyOnceADayHasPassed)
{
    struct Row
    {
        const char* name;
        // The age is counted at the first tick, ten seconds after the harness is built, so the
        // stored time is moved forward by those ten seconds. That puts the 24 hour row exactly on
        // the limit, which has to count as due.
        std::optional<TimePoint::Ticks> lastCheckAgo; // at the first tick
        bool checks;
    };
    const Row rows[] = {
        {"never checked", std::nullopt, true},
        {"23 hours 59 minutes ago", TimePoint::Ticks(23h + 59min), false},
        {"24 hours ago", TimePoint::Ticks(24h), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UpdatesHarness harness;
        // The first tick comes 10 s after the start.
        if (row.lastCheckAgo)
            harness.Settings.LastUpdateCheck = harness.Time->GetUtcNow() + TimePoint::Ticks(10s) - *row.lastCheckAgo;
        // The running version itself is enough as an answer: the check succeeds and stores its
        // time, which the second tick then depends on.
        harness.Service->Answer = Release(QStringLiteral("1.4.0"));
        ManualUiContext context;
        harness.Model->StartAutomaticChecks(&context);
        harness.Time->Advance(9s);
        // One second before the first tick nothing may be waiting in the queue yet.
        EXPECT_EQ(context.PendingCount(), 0);
        harness.Time->Advance(1s);
        EXPECT_TRUE(harness.Service->Channels.isEmpty()) << "the tick is posted to the UI queue";
        // The timer only posts its work. Drain runs it, and the settling after it lets the check
        // that it started finish.
        context.Drain();
        UpdatesHarness::Settle();
        EXPECT_EQ(harness.Service->Channels.size(), row.checks ? 1 : 0);
        if (row.checks) {
            // The clock has not moved since the tick, so the stored time has to match exactly.
            EXPECT_EQ(harness.Settings.LastUpdateCheck, harness.Time->GetUtcNow());
        }

        // The next tick, an hour later, finds a check at most an hour old, or one more than
        // a day old.
        harness.Time->Advance(1h);
        context.Drain();
        UpdatesHarness::Settle();
        // Each row ends with one call, by different ways. The rows that checked at the first tick
        // now have a check one hour old and stay quiet; the row of 23 hours 59 minutes has reached
        // 24 hours 59 minutes and makes its first call here.
        EXPECT_EQ(harness.Service->Channels.size(), 1);
    }
}

TEST(UpdatesViewModelTests, ADevelopmentBuildHasNoTimerButChecksByHand)
{
    UpdatesHarness harness(QStringLiteral("1.0.0-local"));
    harness.Service->Answer = Release(QStringLiteral("1.4.0"));
    harness.Model->StartAutomaticChecks();
    // Two days cover the first tick and many hourly ones, and no check was ever stored, so a
    // running timer would have called the service.
    harness.Time->Advance(48h);
    UpdatesHarness::Settle();
    EXPECT_TRUE(harness.Service->Channels.isEmpty());

    harness.Model->CheckCommand()->Execute();
    UpdatesHarness::Settle();
    // One entry in the list shows that the command called once, and that a local build asks about
    // the stable channel.
    EXPECT_EQ(harness.Service->Channels, QList<UpdateChannel>{UpdateChannel::Stable});
    // 1.4.0 is newer than 1.0.0-local, so a development build is offered a release like any other
    // build.
    EXPECT_TRUE(harness.Model->IsUpdateAvailable());
}

TEST(UpdatesViewModelTests, AutomaticChecksOffMeansNoCheck)
{
    UpdatesHarness harness(QStringLiteral("1.4.0"), [](AppSettings& s) { s.CheckForUpdates = false; });
    EXPECT_FALSE(harness.Model->CheckAutomatically());
    harness.Model->StartAutomaticChecks();
    // Long enough for the first tick and an hourly one. No check is stored, so one would be due if
    // the setting did not prevent it.
    harness.Time->Advance(2h);
    UpdatesHarness::Settle();
    EXPECT_TRUE(harness.Service->Channels.isEmpty());
}

TEST(UpdatesViewModelTests, AManualCheckAnnouncesInOrder)
{
    UpdatesHarness harness;
    UpdatesViewModel& model = *harness.Model;
    // Holding stops the check between the question and the answer, so that the announcements of
    // its two halves can be compared separately.
    harness.Service->Holding = true;
    harness.Service->Answer = Release(QStringLiteral("1.5.0"), std::nullopt, {QStringLiteral("Faster.")});
    Command* check = model.CheckCommand();
    QSignalSpy canExecute(check, &Command::CanExecuteChanged);
    QSignalSpy spy(&model, &ObservableObject::PropertyChanged);

    check->Execute();
    // The state comes first and everything that depends on it follows. The exact order is part of
    // the test, so a new property that depends on the state has to be added here and in the second
    // list.
    EXPECT_EQ(AnnouncedNames(spy), (QStringList{"State", "IsChecking", "IsUpdateAvailable", "IsUpToDate", "IsFailed", "StatusText",
                                            "BannerText", "BannerSeverity", "IsBannerShown", "LastCheckedText"}));
    // The command is disabled while its check runs, so a second click cannot start another one.
    EXPECT_FALSE(check->CanExecute());
    // How often the signal is sent is left open; it has to come at least once for a button to
    // follow.
    EXPECT_GE(canExecute.count(), 1);
    EXPECT_EQ(model.StatusText(), QStringLiteral("Checking for updates…"));
    EXPECT_EQ(model.BannerText(), QStringLiteral("Checking for a newer Velmor…"));
    EXPECT_TRUE(model.IsBannerShown());

    // Without clearing, the second list would begin with the announcements of the first half.
    spy.clear();
    harness.Service->Release();
    UpdatesHarness::Settle();
    // The release and what is derived from it are announced before the state. StatusText and
    // BannerText depend on both and so appear in both groups. The state's group is the same as in
    // the first half, and one more LastCheckedText closes the sequence.
    EXPECT_EQ(AnnouncedNames(spy), (QStringList{"Latest", "AvailableTitle", "AvailableDetail", "UpToDateDetail", "Notes", "HasNotes",
                                            "StatusText", "BannerText", "BadgeText", "State", "IsChecking", "IsUpdateAvailable",
                                            "IsUpToDate", "IsFailed", "StatusText", "BannerText", "BannerSeverity", "IsBannerShown",
                                            "LastCheckedText", "LastCheckedText"}));
    EXPECT_TRUE(check->CanExecute());
    EXPECT_EQ(model.StatusText(), QStringLiteral("Velmor 1.5.0 is available"));
    EXPECT_EQ(model.BannerText(), QStringLiteral("Velmor 1.5.0 is available."));
    EXPECT_EQ(model.BadgeText(), QStringLiteral("1.5.0 available"));
    EXPECT_EQ(model.Notes(), QStringList{QStringLiteral("Faster.")});
    EXPECT_EQ(model.BannerSeverity(), InfoBarSeverity::Informational);
    // Time is manual and was not advanced, so the stored time equals the current one to the tick.
    EXPECT_EQ(harness.Settings.LastUpdateCheck, harness.Time->GetUtcNow());
}

TEST(UpdatesViewModelTests, TheOutcomeOfACheckByHandAndAutomatically)
{
    struct Row
    {
        const char* name;
        const char* latest;
        // Empty leaves the settings without a skipped version.
        std::optional<const char*> skipped;
        bool manual;
        UpdateState state;
    };
    // The same answer can end differently by who asked. Finding 1.4.0 again is reported as up to
    // date by hand but stays silent automatically, and a skipped 1.5.0 is hidden only from
    // automatic checks. A skip covers just that version: with 1.5.0 skipped, 1.5.1 is offered.
    // 1.4.0-beta ranks below 1.4.0, so it is no update.
    const Row rows[] = {
        {"a newer release by hand", "1.5.0", std::nullopt, true, UpdateState::Available},
        {"a newer release automatically", "1.5.0", std::nullopt, false, UpdateState::Available},
        {"the running release by hand", "1.4.0", std::nullopt, true, UpdateState::UpToDate},
        {"the running release automatically", "1.4.0", std::nullopt, false, UpdateState::Idle},
        {"an older release by hand", "1.3.9", std::nullopt, true, UpdateState::UpToDate},
        {"a prerelease of the running version", "1.4.0-beta", std::nullopt, true, UpdateState::UpToDate},
        {"the skipped release automatically", "1.5.0", "1.5.0", false, UpdateState::Idle},
        {"the skipped release by hand", "1.5.0", "1.5.0", true, UpdateState::Available},
        {"a release newer than the skipped one", "1.5.1", "1.5.0", false, UpdateState::Available},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UpdatesHarness harness(QStringLiteral("1.4.0"), [&](AppSettings& s) {
            if (row.skipped)
                s.SkippedVersion = QLatin1String(*row.skipped);
        });
        harness.Service->Answer = Release(QLatin1String(row.latest));
        harness.Check(row.manual);
        EXPECT_EQ(harness.Model->State(), row.state);
        // Idle is the one outcome in this table without a banner; the other two show one.
        EXPECT_EQ(harness.Model->IsBannerShown(), row.state != UpdateState::Idle);
        if (row.state == UpdateState::UpToDate) {
            EXPECT_EQ(harness.Model->BannerText(), QStringLiteral("Velmor 1.4.0 is up to date."));
            EXPECT_EQ(harness.Model->BannerSeverity(), InfoBarSeverity::Success);
            EXPECT_EQ(harness.Model->StatusText(), QStringLiteral("Velmor is up to date"));
        }
        if (row.state == UpdateState::Idle) {
            // A silent check still counts as a check: its time is stored, and the idle status
            // shows it. The harness's clock stands at 08:00 UTC.
            EXPECT_EQ(harness.Model->StatusText(), QStringLiteral("Last checked today at 08:00"));
        }
    }
}

TEST(UpdatesViewModelTests, AFailedCheckShowsItsSentenceOnlyWhenAskedByHand)
{
    UpdatesHarness harness;
    UpdatesViewModel& model = *harness.Model;
    harness.Service->Failure = QStringLiteral("The update server could not be reached.");

    // Nobody asked for this check, so its failure changes neither the state nor the error.
    harness.Check(false);
    EXPECT_EQ(model.State(), UpdateState::Idle);
    EXPECT_FALSE(model.Error());
    // With no time stored the check remains due, so the next tick can try again and does not wait
    // a day.
    EXPECT_FALSE(harness.Settings.LastUpdateCheck) << "a failed check is no check";

    harness.Check(true);
    EXPECT_EQ(model.State(), UpdateState::Failed);
    EXPECT_EQ(model.Error(), QStringLiteral("The update server could not be reached."));
    EXPECT_EQ(model.StatusText(), QStringLiteral("Couldn't check for updates"));
    // The banner joins the status text and the service's own sentence, while the status text alone
    // stays short.
    EXPECT_EQ(model.BannerText(), QStringLiteral("Couldn't check for updates. The update server could not be reached."));
    EXPECT_EQ(model.BannerSeverity(), InfoBarSeverity::Error);
    EXPECT_FALSE(harness.Settings.LastUpdateCheck);

    // An automatic failure leaves the failed state as it is; a success by hand clears it.
    harness.Check(false);
    EXPECT_EQ(model.State(), UpdateState::Failed);
    // The failure has to be removed as well, because the fake service throws while one is set,
    // even when it also has an answer.
    harness.Service->Failure.reset();
    harness.Service->Answer = Release(QStringLiteral("1.4.0"));
    harness.Check(true);
    EXPECT_EQ(model.State(), UpdateState::UpToDate);
    EXPECT_FALSE(model.Error());
}

TEST(UpdatesViewModelTests, WithoutAnUpdateServiceACheckSaysSo)
{
    // The model is built by hand here because the harness replaces a null service with its own.
    // The store callback can stay empty, since a failed check stores no time.
    UpdatesViewModel model([] { return AppSettings::Default(); }, {}, nullptr, AppBuild{*ReleaseVersion::TryParse(QStringLiteral("1.4.0"))},
                           std::make_shared<ManualTimeProvider>());
    // CheckAsync is awaited directly and nothing is settled afterwards, so the state and the error
    // have to be final when the task ends.
    test::Await(model.CheckAsync());
    EXPECT_EQ(model.State(), UpdateState::Failed);
    EXPECT_EQ(model.Error(), QStringLiteral("This copy of Velmor has nowhere to look for updates."));
}

TEST(UpdatesViewModelTests, ADismissedBannerStaysHiddenForTheSameOfferUntilACheckByHand)
{
    UpdatesHarness harness;
    UpdatesViewModel& model = *harness.Model;
    harness.Service->Answer = Release(QStringLiteral("1.5.0"));
    harness.Check(false);
    ASSERT_TRUE(model.IsBannerShown());

    // The spy is created after the check, so it records only what the dismissal announces.
    QSignalSpy spy(&model, &ObservableObject::PropertyChanged);
    model.DismissBannerCommand()->Execute();
    // Dismissing hides the banner and touches nothing else: the state is not announced because the
    // update is still available.
    EXPECT_EQ(AnnouncedNames(spy), QStringList{QStringLiteral("IsBannerShown")});
    EXPECT_FALSE(model.IsBannerShown());
    EXPECT_TRUE(model.IsUpdateAvailable()) << "the offer stands";

    // More than the 24 hours after which an automatic check is due. It finds 1.5.0 again, the
    // offer that was dismissed, so the banner stays hidden.
    harness.Time->Advance(25h);
    harness.Check(false);
    EXPECT_FALSE(model.IsBannerShown());

    // The answer is the same as before; asking by hand is what brings the banner back.
    harness.Check(true);
    EXPECT_TRUE(model.IsBannerShown());
}

TEST(UpdatesViewModelTests, ANewerCheckOrAChannelChangeDropsTheLateAnswer)
{
    UpdatesHarness harness;
    UpdatesViewModel& model = *harness.Model;
    // The answer is held back so that the channel can change while the check is still under way.
    harness.Service->Holding = true;
    harness.Service->Answer = Release(QStringLiteral("1.5.0"));
    model.CheckCommand()->Execute();
    ASSERT_EQ(model.State(), UpdateState::Checking);

    model.SetChannelIndex(1);
    // The model leaves the checking state at once and does not wait for the answer to the
    // abandoned question.
    EXPECT_EQ(model.State(), UpdateState::Idle);
    EXPECT_EQ(model.ChannelName(), QStringLiteral("Beta"));
    EXPECT_EQ(harness.Settings.UpdateChannel, UpdateChannel::Beta);

    // The call about the stable channel now returns 1.5.0. If the model accepted it, the state
    // would become available and a check time would be stored, although the user is on Beta by
    // now.
    harness.Service->Release();
    UpdatesHarness::Settle();
    EXPECT_EQ(model.State(), UpdateState::Idle);
    EXPECT_FALSE(model.Latest());
    EXPECT_FALSE(harness.Settings.LastUpdateCheck);

    // The next check asks about the new channel.
    harness.Service->Answer = Release(QStringLiteral("1.5.0-beta"));
    // Release also switched holding off, so this check gets its answer at once.
    harness.Check(true);
    // Two entries and no more: changing the channel drops the running check but does not start a
    // new one by itself.
    EXPECT_EQ(harness.Service->Channels, (QList<UpdateChannel>{UpdateChannel::Stable, UpdateChannel::Beta}));
    EXPECT_EQ(model.State(), UpdateState::Available);
}

TEST(UpdatesViewModelTests, AChannelIndexThatIsNoChannelOrTheSameStoresNothing)
{
    UpdatesHarness harness;
    UpdatesViewModel& model = *harness.Model;
    // An offer is present from the start, so that an ignored index which wrongly dropped it would
    // be noticed.
    harness.Service->Answer = Release(QStringLiteral("1.5.0"));
    harness.Check(true);
    // The check stored its time, and that change would hide whether the index stores one.
    harness.Changes.clear();

    // -1 and 2 lie outside the two channels and 0 is the current one. All three have to leave the
    // settings, the offer and the listeners alone.
    for (const int index : {-1, 2, 0}) {
        SCOPED_TRACE(index);
        QSignalSpy spy(&model, &ObservableObject::PropertyChanged);
        model.SetChannelIndex(index);
        EXPECT_TRUE(spy.isEmpty());
        EXPECT_TRUE(harness.Changes.empty());
        EXPECT_EQ(model.State(), UpdateState::Available);
        EXPECT_TRUE(model.Latest());
        EXPECT_EQ(model.ChannelIndex(), 0);
    }

    QSignalSpy spy(&model, &ObservableObject::PropertyChanged);
    model.SetChannelIndex(1);
    const QStringList names = AnnouncedNames(spy);
    EXPECT_EQ(names.first(), QStringLiteral("ChannelIndex"));
    // Only the first name and the last four are fixed. Between them come the announcements for the
    // dropped offer, whose number this test leaves open.
    EXPECT_EQ(names.mid(names.size() - 4), (QStringList{"ChannelName", "Summary", "ChannelAndArchitecture", "UpToDateDetail"}));
    // The offer was an answer about the stable channel, so it does not survive the move to Beta.
    EXPECT_FALSE(model.Latest());
    EXPECT_EQ(model.State(), UpdateState::Idle);
}

TEST(UpdatesViewModelTests, SkipAndRemindLaterReturnToIdleAndOnlySkipStores)
{
    UpdatesHarness harness;
    UpdatesViewModel& model = *harness.Model;
    harness.Service->Answer = Release(QStringLiteral("1.5.0"));
    harness.Check(true);
    // Removes the change with the check time, so that whatever is recorded from here on comes from
    // the two commands.
    harness.Changes.clear();

    model.RemindLaterCommand()->Execute();
    EXPECT_EQ(model.State(), UpdateState::Idle);
    // Nothing is stored, so the postponement is not remembered and the same 1.5.0 can be offered
    // again.
    EXPECT_TRUE(harness.Changes.empty());
    harness.Time->Advance(25h);
    harness.Check(false);
    EXPECT_EQ(model.State(), UpdateState::Available) << "reminded later, the next due check offers it again";

    model.SkipCommand()->Execute();
    UpdatesHarness::Settle();
    EXPECT_EQ(model.State(), UpdateState::Idle);
    // The skipped version is stored as text, in the same form as the release's own version.
    EXPECT_EQ(harness.Settings.SkippedVersion, QStringLiteral("1.5.0"));
    harness.Time->Advance(25h);
    // The service still answers 1.5.0. After the reminder this check offered it again; after the
    // skip it ends in idle.
    harness.Check(false);
    EXPECT_EQ(model.State(), UpdateState::Idle);
}

TEST(UpdatesViewModelTests, EachSettingsWriteReplacesOnlyItsOwnMember)
{
    // What another window stored meanwhile: every member the model writes set otherwise.
    AppSettings other = AppSettings::Default();
    // The model writes this member in none of the rows, so an unusual value shows whether a write
    // carries other settings along.
    other.InboxRefreshMinutes = 17;
    other.UpdateChannel = UpdateChannel::Stable;
    other.CheckForUpdates = true;
    other.SendCrashReports = false;
    other.SkippedVersion = QStringLiteral("0.9.0");
    other.LastUpdateCheck = TimePoint::FromUnixSeconds(1'000'000'000);

    struct Row
    {
        const char* name;
        // Has to cause exactly one change, because the loop below looks at the first and requires
        // that there is no other.
        std::function<void(UpdatesHarness&)> act;
        std::function<void(AppSettings&)> expected;
    };
    const Row rows[] = {
        {"channel", [](UpdatesHarness& h) { h.Model->SetChannelIndex(1); }, [](AppSettings& s) { s.UpdateChannel = UpdateChannel::Beta; }},
        {"automatic checks", [](UpdatesHarness& h) { h.Model->SetCheckAutomatically(false); }, [](AppSettings& s) { s.CheckForUpdates = false; }},
        {"crash reports", [](UpdatesHarness& h) { h.Model->SetSendCrashReports(true); }, [](AppSettings& s) { s.SendCrashReports = true; }},
        {"skip",
         [](UpdatesHarness& h) {
             h.Service->Answer = Release(QStringLiteral("1.5.0"));
             h.Check(true);
             // The check has stored its time as a change of its own; clearing it leaves the skip
             // as the only one. The last row keeps that change because it is the one being tested.
             h.Changes.clear();
             h.Model->Skip();
         },
         [](AppSettings& s) { s.SkippedVersion = QStringLiteral("1.5.0"); }},
        {"last check",
         [](UpdatesHarness& h) {
             h.Service->Answer = Release(QStringLiteral("1.5.0"));
             h.Check(true);
         },
         [](AppSettings& s) { s.LastUpdateCheck = TimePoint::FromUnixSeconds(1'800'000'000); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UpdatesHarness harness;
        row.act(harness);
        UpdatesHarness::Settle();
        ASSERT_EQ(harness.Changes.size(), 1u);
        AppSettings expected = other;
        row.expected(expected);
        // The recorded change is applied to the other window's settings, not to those the model
        // saw. A change that returned the model's own copy with one member altered would reset the
        // refresh minutes from 17 and fail, whereas one that edits what it is given passes.
        EXPECT_EQ(harness.Changes.front()(other), expected);
    }
}

TEST(UpdatesViewModelTests, TheSwitchesStoreOnlyWhatDiffersFromTheStoredDecision)
{
    struct Row
    {
        const char* name;
        std::optional<bool> stored;
        bool set;
        // An empty value and false are kept apart: empty means that the question was never
        // answered.
        std::optional<bool> storedAfter;
    };
    // An unanswered question counts as no. Switching off while never asked therefore differs from
    // nothing and leaves the value empty, while switching on stores a yes.
    const Row rows[] = {
        {"on while never asked", std::nullopt, true, true},
        {"off while never asked", std::nullopt, false, std::nullopt},
        {"off after yes", true, false, false},
        {"on after no", false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UpdatesHarness harness(QStringLiteral("1.4.0"), [&](AppSettings& s) { s.SendCrashReports = row.stored; });
        // The switch first shows the opposite of the row's value, so that setting it is a change.
        harness.Model->SetSendCrashReports(!row.set);
        harness.Changes.clear();
        // The step that prepares the switch may have stored a value itself. In the second row it
        // switches on and stores true, so the empty value is put back before the switch goes off,
        // and it has to stay empty.
        harness.Settings.SendCrashReports = row.stored;
        harness.Model->SetSendCrashReports(row.set);
        UpdatesHarness::Settle();
        EXPECT_EQ(harness.Settings.SendCrashReports, row.storedAfter);
    }

    UpdatesHarness harness;
    // The default settings already have automatic checks on, so this sets the value the switch
    // shows.
    harness.Model->SetCheckAutomatically(true);
    EXPECT_TRUE(harness.Changes.empty()) << "an unchanged switch stores nothing";
}

TEST(UpdatesViewModelTests, DownloadAndNotesOpenOnlyHttpsAddressesElseTheSitesPages)
{
    struct Row
    {
        const char* name;
        std::optional<QUrl> download;
        std::optional<QUrl> notes;
        QString openedDownload;
        QString openedNotes;
    };
    // An address from the release is used only when it is absolute and its scheme is https. For a
    // missing one, plain http, a local file, a custom scheme or a relative path, the site's own
    // page opens instead.
    const Row rows[] = {
        {"https addresses", QUrl(QStringLiteral("https://cdn.velmor.example/v.tar.gz")), QUrl(QStringLiteral("https://velmor.example/n")),
         QStringLiteral("https://cdn.velmor.example/v.tar.gz"), QStringLiteral("https://velmor.example/n")},
        {"no addresses", std::nullopt, std::nullopt, VelmorLinks::Download().toString(), VelmorLinks::ReleaseNotes().toString()},
        {"plain http", QUrl(QStringLiteral("http://cdn.velmor.example/v.tar.gz")), QUrl(QStringLiteral("http://velmor.example/n")),
         VelmorLinks::Download().toString(), VelmorLinks::ReleaseNotes().toString()},
        {"other schemes", QUrl(QStringLiteral("file:///tmp/run.sh")), QUrl(QStringLiteral("velmor-handler:run")),
         VelmorLinks::Download().toString(), VelmorLinks::ReleaseNotes().toString()},
        {"relative", QUrl(QStringLiteral("/v.tar.gz")), QUrl(QStringLiteral("notes")), VelmorLinks::Download().toString(),
         VelmorLinks::ReleaseNotes().toString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UpdatesHarness harness;
        harness.Service->Answer = Release(QStringLiteral("1.5.0"), std::nullopt, {}, row.download, row.notes);
        harness.Check(true);
        harness.Model->DownloadCommand()->Execute();
        harness.Model->OpenReleaseNotesCommand()->Execute();
        // The commands start detached work, so the opened addresses are complete only now. They
        // are compared in the order of the two calls.
        UpdatesHarness::Settle();
        EXPECT_EQ(harness.Opened, (QStringList{row.openedDownload, row.openedNotes}));
    }

    UpdatesHarness harness;
    harness.Model->OpenLinkCommand()->Execute(VelmorLinks::Privacy().toString());
    // From here on the model has no way to open anything, and the download still has to end
    // normally and not call an empty function.
    harness.Model->OpenUrl = nullptr;
    test::Await(harness.Model->DownloadAsync());
    UpdatesHarness::Settle();
    EXPECT_EQ(harness.Opened, QStringList{VelmorLinks::Privacy().toString()}) << "without a callback nothing opens";
}

TEST(UpdatesViewModelTests, TheLastCheckAndTheReleaseDateAreWrittenInWords)
{
    // The texts use local time, so the zone is fixed; otherwise the expected hours would depend on
    // the machine. Berlin is one hour ahead of UTC in January.
    const ScopedTimeZone zone(QStringLiteral("Europe/Berlin"));
    // Now: 2027-01-15 09:00 in Berlin.
    struct Row
    {
        const char* name;
        const char* lastCheck;
        const char* text;
    };
    // Days are compared by the local calendar. 22:50 UTC on the 14th is 23:50 in Berlin and so
    // yesterday, but twenty minutes later, at 23:10 UTC, it is already 00:10 on the 15th there and
    // so today. From two days back the date is written out.
    const Row rows[] = {
        {"today", "2027-01-15T00:30:00+01:00", "Last checked today at 00:30"},
        {"yesterday late, local time", "2027-01-14T22:50:00Z", "Last checked yesterday at 23:50"},
        {"the day before midnight UTC", "2027-01-14T23:10:00Z", "Last checked today at 00:10"},
        {"two days ago", "2027-01-13T07:05:00+01:00", "Last checked 13 January 2027 at 07:05"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UpdatesHarness harness(QStringLiteral("1.4.0"),
                               [&](AppSettings& s) { s.LastUpdateCheck = TimePoint::TryParse(QLatin1String(row.lastCheck)); });
        EXPECT_EQ(harness.Model->LastCheckedText(), QLatin1String(row.text));
        // While no check has run in this session, the status line repeats the time of the stored
        // one.
        EXPECT_EQ(harness.Model->StatusText(), QLatin1String(row.text));
    }

    UpdatesHarness harness;
    // Late on the 2nd in its own offset, already the 3rd in UTC.
    harness.Service->Answer = Release(QStringLiteral("1.5.0"), TimePoint::TryParse(QStringLiteral("2026-11-02T22:00:00-05:00")));
    harness.Check(true);
    // 22:00 at five hours behind UTC is 04:00 on the 3rd in Berlin, yet the 2nd is expected: a
    // release date keeps the day of its own offset and is not converted to local time as the last
    // check is.
    EXPECT_EQ(harness.Model->AvailableDetail(), QStringLiteral("You have 1.4.0 · released 2 November 2026"));
    harness.Service->Answer = Release(QStringLiteral("1.5.1"));
    harness.Check(true);
    // A release without a date drops the whole second part, including the dot that separates it.
    EXPECT_EQ(harness.Model->AvailableDetail(), QStringLiteral("You have 1.4.0"));
    EXPECT_FALSE(harness.Model->HasNotes());
}

} // namespace
} // namespace velmor
