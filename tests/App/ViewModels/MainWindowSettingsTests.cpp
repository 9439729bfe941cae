/*
 * Checks how the main window opens, shows and closes its settings screen in different platform
 * looks, and how a settings write outlives the window. The window creates the screen on demand,
 * keeps one at a time and drops it when the screen's close command runs. The last test replaces
 * the store with one that delays its write and reports through a shared probe, which remains
 * readable after window and store are gone.
 */
#include "SettingsTestSupport.h"

#include "App/Settings/JsonSettingsStore.h"
#include "App/Ui/Command.h"

#include "common/Await.h"
#include "common/Printers.h"

#include <QCoroTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::SettingsHarness;

TEST(MainWindowSettingsTests, TheWindowsLookShowsSettingsAsATabPageTheOthersKeepTheScreenOnly)
{
    // `tab` is true where settings are a page among the tabs; elsewhere the screen exists but the
    // tab flags stay false.
    struct Row
    {
        PlatformStyle look;
        bool tab;
    };
    for (const Row& row : {Row{PlatformStyle::Windows, true}, Row{PlatformStyle::Mac, false}, Row{PlatformStyle::Kde, false}}) {
        SettingsHarness harness(row.look);
        MainWindowViewModel& window = *harness.Window;
        EXPECT_FALSE(window.IsSettingsShown());
        window.OpenSettingsCommand()->Execute();
        SettingsViewModel* screen = window.SettingsScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(window.IsSettingsShown());
        EXPECT_EQ(window.HasSettingsTab(), row.tab);
        EXPECT_EQ(window.IsSettingsActive(), row.tab);
        EXPECT_EQ(window.Title(), row.tab ? QStringLiteral("Settings - Velmor") : QStringLiteral("Velmor"));
        EXPECT_EQ(screen->IsKdeStyle(), row.look == PlatformStyle::Kde);

        // Opening again shows the same screen.
        window.SetIsSettingsActive(false);
        window.OpenSettings();
        EXPECT_EQ(window.SettingsScreen(), screen);
        EXPECT_EQ(window.IsSettingsActive(), row.tab);

        // A QPointer turns null when its object is deleted, so it can be checked after `screen`
        // itself has become invalid.
        QPointer<SettingsViewModel> closed(screen);
        screen->CloseCommand()->Execute();
        EXPECT_EQ(window.SettingsScreen(), nullptr);
        EXPECT_FALSE(window.IsSettingsActive());
        EXPECT_FALSE(window.HasSettingsTab());
        // The window forgets the screen at once, but the deletion is checked after pending work
        // has run.
        SettingsHarness::Settle();
        EXPECT_TRUE(closed.isNull()) << "a closed screen is deleted";
    }
}

TEST(MainWindowSettingsTests, LeavingTheWindowsLookLeavesTheSettingsPage)
{
    SettingsHarness harness;
    MainWindowViewModel& window = *harness.Window;
    window.OpenSettings();
    // The harness's default look has a settings tab; without this, the checks after the change of
    // look would pass for nothing.
    ASSERT_TRUE(window.IsSettingsActive());
    window.SetPlatformStyle(PlatformStyle::Kde);
    EXPECT_FALSE(window.HasSettingsTab());
    EXPECT_FALSE(window.IsSettingsActive());
    // The screen itself survives the change; what goes is its place among the tabs.
    EXPECT_NE(window.SettingsScreen(), nullptr);
}

TEST(MainWindowSettingsTests, TheScreensRequestsBecomeTheWindows)
{
    SettingsHarness harness(PlatformStyle::Mac);
    MainWindowViewModel& window = *harness.Window;
    // The spies are attached before any command runs, so a count of 1 means the request was passed
    // on exactly once.
    QSignalSpy setup(&window, &MainWindowViewModel::SetupRequested);
    QSignalSpy about(&window, &MainWindowViewModel::AboutRequested);
    SettingsViewModel& screen = harness.Open();
    screen.RunSetupCommand()->Execute();
    screen.OpenAboutCommand()->Execute();
    EXPECT_EQ(setup.count(), 1);
    EXPECT_EQ(about.count(), 1);
}

// What a write found when it reached the store: whether the store still lived.
struct StoreProbe
{
    bool Destroyed = false;
    // Stays null if no write ever ran, which keeps that case apart from a write that came too
    // late.
    std::optional<bool> AliveWhenWritten;
};

// A store that takes a turn of the event loop before it writes, and tells its probe
// whether it still lived then. The write's frame holds only the probe, so it is safe to
// run after the store is gone.
class ProbedSettingsStore final : public ISettingsStore
{
public:
    ProbedSettingsStore(const QString& directory, std::shared_ptr<StoreProbe> probe) : m_store(directory), m_probe(std::move(probe)) {}
    // Runs before the members are destroyed, so the probe is still held here; the test's own
    // reference keeps it afterwards.
    ~ProbedSettingsStore() override { m_probe->Destroyed = true; }

    SharedJsonFile<AppSettings>& File() override { return m_store.File(); }
    // Passes the probe and the change on by value, and no `this`; the flag pointer is not used.
    QCoro::Task<AppSettings> Update(SettingsChange change, bool*) override { return Write(m_probe, std::move(change)); }

private:
    static QCoro::Task<AppSettings> Write(std::shared_ptr<StoreProbe> probe, SettingsChange change)
    {
        // Even a zero delay suspends the write until the event loop turns, which gives the window
        // a chance to go first.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        probe->AliveWhenWritten = !probe->Destroyed;
        // Applies the change to default settings and returns the result; nothing reaches a file.
        co_return change(AppSettings::Default());
    }

    JsonSettingsStore m_store;
    std::shared_ptr<StoreProbe> m_probe;
};

TEST(MainWindowSettingsTests, AThemeWriteKeepsTheSettingsStoreAliveAfterTheWindowIsGone)
{
    QTemporaryDir data;
    auto probe = std::make_shared<StoreProbe>();
    // The store is created inside the call, so the test holds no reference that would keep it
    // alive and hide an early destruction.
    auto window = std::make_unique<MainWindowViewModel>(LaunchOptions::Default(), std::make_shared<test::TestRepositoryFactory>(),
                                                        std::make_shared<ProbedSettingsStore>(data.path(), probe));
    // Starts the write without waiting for it; the window is then disposed of and destroyed.
    window->SetTheme(ThemePreference::Dark);
    Await(window->DisposeAsync());
    window.reset();
    SettingsHarness::Settle();
    // Fails both for false, a write after the store was destroyed, and for null, a write that
    // never ran.
    EXPECT_EQ(probe->AliveWhenWritten, true);
    EXPECT_TRUE(probe->Destroyed) << "the store goes once the write is done";
}

} // namespace
} // namespace velmor
