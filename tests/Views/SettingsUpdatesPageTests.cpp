// The Updates and About page offscreen: a settings screen over a real updates model (held
// fake update service, settings in memory, manual time), its controls and bindings per
// update state, and the About button per look.
#include "App/ViewModels/UpdatesTestSupport.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/SettingsCard.h"
#include "App/Controls/Widgets/ToggleSwitch.h"
#include "App/Launch/VelmorLinks.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/ViewModels/SettingsViewModel.h"
#include "Views/SettingsView.h"
#include "common/Printers.h"
#include "common/settle/Settle.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Release;

// Holds everything the page needs in one object: the fake updates model, the screen over it, and a
// shown window with the view. Tests steer it through Updates and read the result from the widgets
// by object name.
class UpdatesPageTest
{
public:
    // The screen reads its settings through the lambda and gets a plain pointer to the updates
    // model, so both point into Updates. The settings-change callback does nothing, and the three
    // null arguments and the missing path leave out what this page isn't tested with.
    explicit UpdatesPageTest(PlatformStyle look = PlatformStyle::Windows)
        : Screen([this] { return Updates.Settings; }, [](SettingsChange) -> QCoro::Task<> { co_return; }, nullptr, nullptr, nullptr, look,
                 std::nullopt, Updates.Model.get())
        , m_theme(PlatformTheme::Resolve(look, std::nullopt))
    {
        m_theme.SetPreference(ThemePreference::Light);
        Screen.SetPage(SettingsPage::Updates);
        Window.resize(1200, 1400);
        auto* layout = new QVBoxLayout(&Window);
        layout->setContentsMargins(0, 0, 0, 0);
        View = new SettingsView(&Window);
        layout->addWidget(View);
        SetDataContext(View, &Screen);
        Window.show();
        // Waits until the window is really exposed; a timeout is recorded as a failure but doesn't
        // stop the constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
    // Members are destroyed after this body, the window with its child view before the screen.
    // Unbinding here means the view is no longer tied to the screen while both are taken down.
    ~UpdatesPageTest() { SetDataContext(View, nullptr); }

    template <typename T = QWidget>
    T* Named(const QString& name) const
    {
        // Exactly one match is expected. With none the test fails and gets null, which callers
        // dereference; with several it fails and goes on with the first.
        const QList<T*> found = View->findChildren<T*>(name);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return found.isEmpty() ? nullptr : found.first();
    }
    // Asks whether the widget shows relative to the window, so one on a page that isn't current
    // counts as hidden even if it was never hidden itself.
    bool Shown(const QString& name) const { return Named(name)->isVisibleTo(&Window); }
    // Which of the offer card and the two bars show.
    QStringList Outcome() const
    {
        QStringList shown;
        // The names come out in this fixed order, so a test can compare the whole list. An empty
        // list means none of the three shows, and one entry also proves that the other two are
        // hidden.
        for (const char* name : {"UpdateAvailableCard", "UpToDateBar", "CheckFailedBar"}) {
            if (Shown(QLatin1String(name)))
                shown.append(QLatin1String(name));
        }
        return shown;
    }
    QString CheckDescription() const { return Named<SettingsCard>(QStringLiteral("CheckCard"))->Description(); }

    // Must stay before Screen: members are built in the order they are declared, and Screen's
    // constructor already takes the model out of Updates.
    test::UpdatesHarness Updates;
    SettingsViewModel Screen;
    QWidget Window;
    SettingsView* View = nullptr;

private:
    AppTheme m_theme;
};

TEST(SettingsUpdatesPageTests, TheDefaultsShowBeforeAnyCheck)
{
    UpdatesPageTest test;
    EXPECT_TRUE(test.Shown(QStringLiteral("UpdatesPage")));
    EXPECT_EQ(test.Outcome(), QStringList());
    EXPECT_EQ(test.CheckDescription(), QStringLiteral("Not checked yet"));
    // The architecture is asked from the build, so the expected text fits whatever machine runs
    // the test.
    EXPECT_EQ(test.Named<QLabel>(QStringLiteral("VersionSummary"))->text(),
              QStringLiteral("Version 1.4.0 (abc1234) · %1 · Stable channel").arg(AppBuild::Architecture()));
    // The two switches start out differently: automatic checks are on, crash reports are off.
    EXPECT_TRUE(test.Named<ToggleSwitch>(QStringLiteral("CheckAutomaticallySwitch"))->isChecked());
    EXPECT_FALSE(test.Named<ToggleSwitch>(QStringLiteral("SendCrashReportsSwitch"))->isChecked());
    auto* channel = test.Named<QComboBox>(QStringLiteral("ChannelBox"));
    EXPECT_EQ(channel->currentText(), QStringLiteral("Stable"));
    EXPECT_EQ(channel->count(), 2);
    EXPECT_FALSE(test.Shown(QStringLiteral("CheckProgress")));
}

TEST(SettingsUpdatesPageTests, TheAboutButtonShowsOnlyInTheMacLookAndRunSetupAsksForSetup)
{
    for (const PlatformStyle look : {PlatformStyle::Windows, PlatformStyle::Mac, PlatformStyle::Kde}) {
        SCOPED_TRACE(static_cast<int>(look));
        UpdatesPageTest test(look);
        EXPECT_EQ(test.Shown(QStringLiteral("AboutButton")), look == PlatformStyle::Mac);
        QSignalSpy about(&test.Screen, &SettingsViewModel::AboutRequested);
        QSignalSpy setup(&test.Screen, &SettingsViewModel::SetupRequested);
        // click() also works on a hidden button, so it is called only where the button shows. The
        // count below is then 1 for macOS and 0 elsewhere, while setup is asked for once in each
        // look.
        if (look == PlatformStyle::Mac)
            test.Named<QPushButton>(QStringLiteral("AboutButton"))->click();
        test.Named<QPushButton>(QStringLiteral("RunSetupButton"))->click();
        EXPECT_EQ(about.count(), look == PlatformStyle::Mac ? 1 : 0);
        EXPECT_EQ(setup.count(), 1);
    }
}

// One page goes through checking, offered, put off, offered without notes, skipped, up to date and
// failed. Each check replaces the outcome of the one before, so old cards and bars must disappear
// as well as new ones appear.
TEST(SettingsUpdatesPageTests, EachUpdateStateShowsItsPart)
{
    UpdatesPageTest test;
    // Keeps the answer back, so the page can be looked at while the check is still running.
    test.Updates.Service->Holding = true;
    // The release has a date and two notes; the card shows them below as "released 1 November
    // 2026" and as two note rows.
    test.Updates.Service->Answer = Release(QStringLiteral("1.5.0"), TimePoint::TryParse(QStringLiteral("2026-11-01T08:15:42+01:00")),
                                           {QStringLiteral("Faster diffs."), QStringLiteral("Fewer crashes.")});
    test.Named<QPushButton>(QStringLiteral("CheckNowButton"))->click();
    test::Settle();
    // A running check shows neither a card nor a bar, only the progress, and the check button is
    // disabled until it ends.
    EXPECT_EQ(test.Outcome(), QStringList());
    EXPECT_EQ(test.CheckDescription(), QStringLiteral("Checking for updates…"));
    EXPECT_TRUE(test.Shown(QStringLiteral("CheckProgress")));
    EXPECT_FALSE(test.Named<QPushButton>(QStringLiteral("CheckNowButton"))->isEnabled());

    // This is the service letting the held answer go, not the Release helper that builds an answer
    // above.
    test.Updates.Service->Release();
    test::Settle();
    EXPECT_EQ(test.Outcome(), QStringList{QStringLiteral("UpdateAvailableCard")});
    EXPECT_EQ(test.CheckDescription(), QStringLiteral("Velmor 1.5.0 is available"));
    EXPECT_FALSE(test.Shown(QStringLiteral("CheckProgress")));
    EXPECT_EQ(test.Named<QLabel>(QStringLiteral("AvailableTitle"))->text(), QStringLiteral("Velmor 1.5.0 is available"));
    EXPECT_EQ(test.Named<QLabel>(QStringLiteral("AvailableDetail"))->text(), QStringLiteral("You have 1.4.0 · released 1 November 2026"));
    EXPECT_TRUE(test.Shown(QStringLiteral("NotesBlock")));
    // Counted with findChildren, because Named would fail on two widgets of the same name.
    EXPECT_EQ(test.View->findChildren<QWidget*>(QStringLiteral("NoteRow")).size(), 2);

    test.Named<QPushButton>(QStringLiteral("DownloadButton"))->click();
    test.Named<QPushButton>(QStringLiteral("CardReleaseNotesLink"))->click();
    test::Settle();
    // Opened records the addresses in the order of the clicks, so the two links can't be swapped
    // unnoticed.
    EXPECT_EQ(test.Updates.Opened, (QStringList{VelmorLinks::Download().toString(), VelmorLinks::ReleaseNotes().toString()}));

    test.Named<QPushButton>(QStringLiteral("RemindLaterButton"))->click();
    // Putting the offer off works at once, without settling. The description then falls back to
    // the time of the last check, which the manual clock makes a fixed 08:00.
    EXPECT_EQ(test.Outcome(), QStringList());
    EXPECT_EQ(test.CheckDescription(), QStringLiteral("Last checked today at 08:00"));

    // A release without notes: the card without "What's new".
    test.Updates.Service->Answer = Release(QStringLiteral("1.5.1"));
    test.Updates.Check(true);
    EXPECT_EQ(test.Outcome(), QStringList{QStringLiteral("UpdateAvailableCard")});
    EXPECT_FALSE(test.Shown(QStringLiteral("NotesBlock")));
    // This release was built without a date either, so the "released" part of the line is dropped.
    EXPECT_EQ(test.Named<QLabel>(QStringLiteral("AvailableDetail"))->text(), QStringLiteral("You have 1.4.0"));
    // Skipping also writes the version into the settings, so unlike putting it off it leaves a
    // lasting mark, checked below.
    test.Named<QPushButton>(QStringLiteral("SkipVersionButton"))->click();
    test::Settle();
    EXPECT_EQ(test.Outcome(), QStringList());
    EXPECT_EQ(test.Updates.Settings.SkippedVersion, QStringLiteral("1.5.1"));

    // The newest release now equals the running 1.4.0, so it counts as up to date and isn't
    // offered.
    test.Updates.Service->Answer = Release(QStringLiteral("1.4.0"));
    test.Updates.Check(true);
    EXPECT_EQ(test.Outcome(), QStringList{QStringLiteral("UpToDateBar")});
    EXPECT_EQ(test.Named<InfoBar>(QStringLiteral("UpToDateBar"))->Message(), QStringLiteral("1.4.0 is the newest version on the Stable channel."));
    EXPECT_EQ(test.CheckDescription(), QStringLiteral("Velmor is up to date"));

    // The answer is cleared and a failure text set in its place; the bar must show that text
    // unchanged, while the card keeps its own general wording.
    test.Updates.Service->Answer.reset();
    test.Updates.Service->Failure = QStringLiteral("The downloads server answered 503 Service Unavailable.");
    test.Updates.Check(true);
    EXPECT_EQ(test.Outcome(), QStringList{QStringLiteral("CheckFailedBar")});
    EXPECT_EQ(test.Named<InfoBar>(QStringLiteral("CheckFailedBar"))->Message(),
              QStringLiteral("The downloads server answered 503 Service Unavailable."));
    EXPECT_EQ(test.CheckDescription(), QStringLiteral("Couldn't check for updates"));
}

TEST(SettingsUpdatesPageTests, TheSwitchesTheChannelAndTheLinksWriteThrough)
{
    UpdatesPageTest test;
    // A click flips the switch, so starting from the defaults this one goes off and the next one
    // on.
    test.Named<ToggleSwitch>(QStringLiteral("CheckAutomaticallySwitch"))->click();
    test.Named<ToggleSwitch>(QStringLiteral("SendCrashReportsSwitch"))->click();
    // The box has two entries; index 0 is Stable, the default, and index 1 is Beta.
    test.Named<QComboBox>(QStringLiteral("ChannelBox"))->setCurrentIndex(1);
    test::Settle();
    EXPECT_FALSE(test.Updates.Settings.CheckForUpdates);
    EXPECT_EQ(test.Updates.Settings.SendCrashReports, true);
    EXPECT_EQ(test.Updates.Settings.UpdateChannel, UpdateChannel::Beta);
    // Only the end is compared, as the version and architecture come first. It shows that the
    // summary follows the channel box without a new check.
    EXPECT_TRUE(test.Named<QLabel>(QStringLiteral("VersionSummary"))->text().endsWith(QStringLiteral(" · Beta channel")));

    for (const char* link : {"ReleaseNotesLink", "NoticesLink", "PrivacyLink"})
        test.Named<QPushButton>(QLatin1String(link))->click();
    test::Settle();
    // Nothing was opened earlier in this test, so the list holds just these three, in the order of
    // the loop.
    EXPECT_EQ(test.Updates.Opened, (QStringList{VelmorLinks::ReleaseNotes().toString(), VelmorLinks::ThirdPartyNotices().toString(),
                                                VelmorLinks::Privacy().toString()}));
}

} // namespace
} // namespace velmor
