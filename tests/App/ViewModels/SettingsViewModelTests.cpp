/*
 * Checks how the settings screen converts between what its controls hold and what is stored, and
 * how its pages are found and named. Table rows that touch the store get a harness of their own,
 * so the update counter tells one write from none for that row alone. The usual path is to open
 * the screen, call a setter, settle, and then read the file and the counter, because setters save
 * in the background. Property notifications are checked through Announced, which watches a single
 * synchronous action.
 */
#include "SettingsTestSupport.h"

#include "App/Ui/Command.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/AccountItemViewModel.h"

#include "common/Await.h"
#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::SettingsHarness;

// The size of one megabyte on the screen, so three of them are stored as 3'145'728 bytes.
constexpr qint64 MiB = 1'048'576;

// Returns the names announced while act runs, in order and with repeats. Changes that arrive later
// from the event loop are not included, because the connection ends right after act. It has to end
// there: the handler refers to the local list.
QStringList Announced(ObservableObject& model, const std::function<void()>& act)
{
    QStringList names;
    const QMetaObject::Connection connection =
        QObject::connect(&model, &ObservableObject::PropertyChanged, [&names](const QString& name) { names.append(name); });
    act();
    QObject::disconnect(connection);
    return names;
}

// Each setter writes its own member of the stored settings, once, and keeps what another
// process wrote to another member after the window read them.
TEST(SettingsViewModelTests, EachSetterWritesOnlyItsOwnMember)
{
    // Pairs a setter call with a test of the one member it should change. The same test is applied
    // to the file and to the window's own settings.
    struct Row
    {
        const char* name;
        std::function<void(SettingsViewModel&)> act;
        std::function<bool(const AppSettings&)> stored;
    };
    // Fractions are cut off, not rounded: 2.9 megabytes become 2, stored as 2 * 1'048'576 =
    // 2'097'152 bytes, and 1234.7 lines become 1234. The style list starts with "Match this
    // computer", so index 3 is KDE, the third real look.
    const Row rows[] = {
        {"refresh", [](SettingsViewModel& s) { s.SetRefreshIndex(1); }, [](const AppSettings& a) { return a.InboxRefreshMinutes == 1; }},
        {"megabytes, truncated", [](SettingsViewModel& s) { s.SetLargeFileMegabytes(2.9); },
         [](const AppSettings& a) { return a.LargeFileBytes == 2'097'152; }},
        {"lines, truncated", [](SettingsViewModel& s) { s.SetLargeFileLines(1234.7); }, [](const AppSettings& a) { return a.LargeFileLines == 1234; }},
        {"theme", [](SettingsViewModel& s) { s.SetThemeIndex(2); }, [](const AppSettings& a) { return a.Theme == ThemePreference::Dark; }},
        {"style", [](SettingsViewModel& s) { s.SetStyleIndex(3); },
         [](const AppSettings& a) { return a.PlatformStyleOverride == PlatformStyle::Kde; }},
        {"code font", [](SettingsViewModel& s) { s.SetCodeFontSize(13.5); }, [](const AppSettings& a) { return a.CodeFontSize == 13.5; }},
        {"minimap", [](SettingsViewModel& s) { s.SetShowMinimap(false); }, [](const AppSettings& a) { return !a.ShowMinimap; }},
        {"layout", [](SettingsViewModel& s) { s.SetLayoutIndex(1); }, [](const AppSettings& a) { return a.Layout == DiffLayout::Unified; }},
        {"white space", [](SettingsViewModel& s) { s.SetHideWhitespace(true); }, [](const AppSettings& a) { return a.HideWhitespace; }},
        {"collapse", [](SettingsViewModel& s) { s.SetCollapseUnchanged(true); }, [](const AppSettings& a) { return a.CollapseUnchanged; }},
        {"tree", [](SettingsViewModel& s) { s.SetFileListAsTree(false); }, [](const AppSettings& a) { return !a.FileListAsTree; }},
        {"hosts", [](SettingsViewModel& s) { s.SetGitHubEnterpriseHostsText(QStringLiteral("ghe.example.com")); },
         [](const AppSettings& a) { return a.GitHubEnterpriseHosts == QStringList({"ghe.example.com"}); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SettingsHarness harness;
        SettingsViewModel& screen = harness.Open();
        // Written after Open, so the window's copy lacks both values. A setter that saved that
        // whole copy would wipe them out, and the two checks below would fail.
        harness.WriteStored([](AppSettings& settings) {
            settings.SkippedVersion = QStringLiteral("9.9.9");
            settings.PinnedRecents = {QStringLiteral("/work/pinned")};
        });
        row.act(screen);
        SettingsHarness::Settle();
        const AppSettings stored = harness.Stored();
        EXPECT_TRUE(row.stored(stored)) << stored.ToString().toStdString();
        EXPECT_EQ(stored.SkippedVersion, QStringLiteral("9.9.9"));
        EXPECT_EQ(stored.PinnedRecents, QStringList({"/work/pinned"}));
        // Counts the setter's write alone; WriteStored goes through another store.
        EXPECT_EQ(harness.Store->Updates, 1);
        EXPECT_TRUE(row.stored(harness.Window->Settings())) << "the window applies what was stored";
    }
}

TEST(SettingsViewModelTests, ValuesOutsideTheirRangeSaveNothingAndStayShown)
{
    struct Row
    {
        const char* name;
        std::function<void(SettingsViewModel&)> act;
    };
    // Each value lies just outside what its setter accepts, or cannot be converted. The refresh
    // options end at index 5, the themes at 2 and the layouts at 1. Half a megabyte is rejected
    // because it truncates to 0, and 1e12 is far above 2'147'483'647, the largest 32-bit int. The
    // host text holds separators only, so no host is left to store.
    const Row rows[] = {
        {"refresh index past the options", [](SettingsViewModel& s) { s.SetRefreshIndex(6); }},
        {"refresh index below zero", [](SettingsViewModel& s) { s.SetRefreshIndex(-1); }},
        {"zero megabytes", [](SettingsViewModel& s) { s.SetLargeFileMegabytes(0.0); }},
        {"half a megabyte, which truncates to zero", [](SettingsViewModel& s) { s.SetLargeFileMegabytes(0.5); }},
        {"megabytes cleared", [](SettingsViewModel& s) { s.SetLargeFileMegabytes(std::nullopt); }},
        {"negative lines", [](SettingsViewModel& s) { s.SetLargeFileLines(-5.0); }},
        {"lines beyond a whole number's range", [](SettingsViewModel& s) { s.SetLargeFileLines(1e12); }},
        {"an undefined theme", [](SettingsViewModel& s) { s.SetThemeIndex(3); }},
        {"an undefined layout", [](SettingsViewModel& s) { s.SetLayoutIndex(2); }},
        {"hosts naming no host", [](SettingsViewModel& s) { s.SetGitHubEnterpriseHostsText(QStringLiteral("  ;, ")); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SettingsHarness harness;
        SettingsViewModel& screen = harness.Open();
        row.act(screen);
        SettingsHarness::Settle();
        EXPECT_EQ(harness.Store->Updates, 0);
    }
    // The table checked that nothing is saved; this part checks that a rejected value is not
    // replaced on the screen either.
    SettingsHarness harness;
    SettingsViewModel& screen = harness.Open();
    screen.SetLargeFileMegabytes(0.0);
    EXPECT_EQ(screen.LargeFileMegabytes(), 0.0) << "the control keeps what was typed";
}

TEST(SettingsViewModelTests, ReloadShowsTheStoredValuesWithoutSavingThem)
{
    struct Row
    {
        const char* name;
        int refreshMinutes;
        qint64 bytes;
        int refreshIndex;
        double megabytes;
    };
    // Stored values need not match a control exactly. Ten minutes is not among the options and
    // shows index 2, the same as the default. 1'572'864 bytes are 1.5 megabytes and show as 1.
    // Sixty minutes is the last option, index 5.
    const Row rows[] = {
        {"the defaults", AppSettings::DefaultInboxRefreshMinutes, AppSettings::DefaultLargeFileBytes, 2, 20},
        {"minutes that are no option, a remainder of megabytes", 10, 1'572'864, 2, 1},
        {"every hour", 60, 3 * MiB, 5, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SettingsHarness harness(PlatformStyle::Windows, [&row](AppSettings& settings) {
            settings.InboxRefreshMinutes = row.refreshMinutes;
            settings.LargeFileBytes = row.bytes;
            settings.PlatformStyleOverride = PlatformStyle::Mac;
            settings.CodeFontSize = 12.5;
            settings.GitHubEnterpriseHosts = {QStringLiteral("a.example.com"), QStringLiteral("b.example.com")};
        });
        SettingsViewModel& screen = harness.Open();
        EXPECT_EQ(screen.RefreshIndex(), row.refreshIndex);
        EXPECT_EQ(screen.LargeFileMegabytes(), row.megabytes);
        EXPECT_EQ(screen.LargeFileLines(), 500'000.0);
        // Index 0 is "Match this computer", so Mac is 2. The window runs in the Windows look,
        // which is why a restart is due.
        EXPECT_EQ(screen.StyleIndex(), 2);
        EXPECT_TRUE(screen.IsRestartNeeded());
        EXPECT_EQ(screen.CodeFontSize(), 12.5);
        EXPECT_EQ(screen.GitHubEnterpriseHostsText(), QStringLiteral("a.example.com, b.example.com"));
        // Filling the controls must not count as an edit. Otherwise opening the screen would
        // overwrite the 1.5 megabytes above with the truncated 1.
        EXPECT_EQ(harness.Store->Updates, 0);
    }
}

TEST(SettingsViewModelTests, ACodeFontSizeOfZeroOrNoneStoresNoSize)
{
    // Two ways to drop the size: typing zero, and the reset command for the empty value.
    for (const std::optional<double>& size : {std::optional<double>(0.0), std::optional<double>()}) {
        SettingsHarness harness(PlatformStyle::Windows, [](AppSettings& settings) { settings.CodeFontSize = 14; });
        SettingsViewModel& screen = harness.Open();
        // Tests whether there is a value, not whether it is nonzero, so 0.0 goes through the
        // setter.
        if (size)
            screen.SetCodeFontSize(size);
        else
            screen.ResetCodeFontSizeCommand()->Execute();
        SettingsHarness::Settle();
        EXPECT_EQ(harness.Stored().CodeFontSize, std::nullopt);
        EXPECT_EQ(harness.Store->Updates, 1);
    }
}

TEST(SettingsViewModelTests, EnterpriseHostsAreReducedToHostsAndComparedIgnoringCase)
{
    SettingsHarness harness;
    SettingsViewModel& screen = harness.Open();
    // Commas and semicolons both separate hosts, and a full address is cut down to its host. The
    // second entry repeats the first in another case and is dropped, so three entries store two
    // hosts.
    screen.SetGitHubEnterpriseHostsText(QStringLiteral("ghe.example.com, GHE.Example.com;https://second.example.org/org/repo"));
    SettingsHarness::Settle();
    EXPECT_EQ(harness.Stored().GitHubEnterpriseHosts, QStringList({"ghe.example.com", "second.example.org"}));
    EXPECT_EQ(harness.Store->Updates, 1);
    // Blanks separate hosts as well, so this parses to the two hosts already stored.
    screen.SetGitHubEnterpriseHostsText(QStringLiteral("GHE.EXAMPLE.COM second.Example.org"));
    SettingsHarness::Settle();
    EXPECT_EQ(harness.Store->Updates, 1) << "the same hosts in another case are not written again";
}

TEST(SettingsViewModelTests, ASearchWordFindsThePageOfTheFirstMatchingKeyword)
{
    struct Row
    {
        const char* text;
        SettingsPage page;
    };
    // Matching ignores case and surrounding blanks and works in both directions: the typed word
    // may begin a keyword, as "a" does, or begin with one, as "mergetools" does. Since the first
    // hit wins, moving a keyword in the screen's table can change these results.
    const Row rows[] = {
        {"KEY", SettingsPage::Keyboard},
        {"a", SettingsPage::Accounts},       // "account" comes first in table order
        {"up", SettingsPage::Updates},
        {"mergetool", SettingsPage::GitIntegration},
        {"mergetools", SettingsPage::DiffAndMerge}, // begins with "merge" of the diff row
        {"themes", SettingsPage::Appearance},
        {"  merge ", SettingsPage::DiffAndMerge},
        {"xyzzy", SettingsPage::Keyboard},  // matches nothing: the page stays
        {"   ", SettingsPage::Keyboard},
        {"", SettingsPage::Keyboard},
    };
    SettingsHarness harness;
    SettingsViewModel& screen = harness.Open();
    screen.SetPage(SettingsPage::Keyboard);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Starts each search from the same page; otherwise a row that should leave the page alone
        // would see where the previous search had gone.
        screen.SetPage(SettingsPage::Keyboard);
        screen.SetSearchText(QLatin1String(row.text));
        EXPECT_EQ(screen.Page(), row.page);
    }
}

TEST(SettingsViewModelTests, PageIndexIsThePlaceInTheNavigationLists)
{
    SettingsHarness harness;
    SettingsViewModel& screen = harness.Open();
    EXPECT_EQ(screen.Page(), SettingsPage::General);
    // Index 6 is the last of the seven pages.
    const QStringList announced = Announced(screen, [&screen] { screen.SetPageIndex(6); });
    EXPECT_EQ(screen.Page(), SettingsPage::Updates);
    EXPECT_EQ(screen.PageIndex(), 6);
    // Every page flag is announced on a change, not just the two whose values differ, so a flag
    // added for a new page belongs in this list.
    EXPECT_EQ(announced, QStringList({"Page", "PageIndex", "PageTitle", "IsGeneral", "IsAccounts", "IsAppearance", "IsDiffAndMerge",
                                      "IsGitIntegration", "IsKeyboard", "IsUpdates"}));
    // Indexes outside 0 to 6 are ignored rather than clamped; clamping -1 would have moved to
    // General.
    for (int nowhere : {-1, 7, 9}) {
        screen.SetPageIndex(nowhere);
        EXPECT_EQ(screen.Page(), SettingsPage::Updates) << nowhere;
    }
    screen.SetPageIndex(4);
    EXPECT_EQ(screen.PageTitle(), QStringLiteral("Git integration"));
}

TEST(SettingsViewModelTests, TheLookNamesTheLastPageAndTheRestart)
{
    struct Row
    {
        PlatformStyle look;
        const char* updatesTitle;
        bool canOpenAbout;
    };
    // The last page is called "About" under Windows and "Updates" elsewhere, and only the Mac look
    // offers the separate about window.
    const Row rows[] = {
        {PlatformStyle::Windows, "About", false},
        {PlatformStyle::Mac, "Updates", true},
        {PlatformStyle::Kde, "Updates", false},
    };
    for (const Row& row : rows) {
        SettingsHarness harness(row.look);
        SettingsViewModel& screen = harness.Open();
        SCOPED_TRACE(SettingsViewModel::Name(row.look).toStdString());
        screen.SetPage(SettingsPage::Updates);
        EXPECT_EQ(screen.PageTitle(), QLatin1String(row.updatesTitle));
        EXPECT_EQ(screen.CanOpenAbout(), row.canOpenAbout);
        // The flags add up as integers, so a sum of 1 means that exactly one look is active.
        EXPECT_EQ(screen.IsWindowsStyle() + screen.IsMacStyle() + screen.IsKdeStyle(), 1);
        // This computer's own look counts as Windows.
        EXPECT_EQ(screen.IsRestartNeeded(), row.look != PlatformStyle::Windows);
        // The added 1 skips the "Match this computer" entry, so the chosen style is the look
        // already running and no restart remains. In the Windows row IsRestartNeeded is announced
        // although it was false before as well.
        EXPECT_EQ(Announced(screen, [&screen, &row] { screen.SetStyleIndex(static_cast<int>(row.look) + 1); }),
                  QStringList({"StyleIndex", "IsRestartNeeded"}));
        EXPECT_FALSE(screen.IsRestartNeeded());
    }
    SettingsHarness harness(PlatformStyle::Kde);
    // The first option names the computer's own look, not the one the window runs in: the harness
    // uses KDE here and the text still says Windows 11.
    EXPECT_EQ(harness.Open().StyleOptions(), QStringList({"Match this computer (Windows 11)", "Windows 11", "macOS", "KDE Plasma"}));
}

TEST(SettingsViewModelTests, ShortcutsListEachCommandWithItsGesturesOnce)
{
    SettingsHarness harness(PlatformStyle::Mac);
    SettingsViewModel& screen = harness.Open();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(screen.Shortcuts().empty());
    for (const ShortcutRow& row : screen.Shortcuts()) {
        SCOPED_TRACE(row.Command.toStdString());
        EXPECT_TRUE(row.Command.at(0).isUpper());
        // Gestures are joined by "or" with two blanks on each side. A set drops repeats, so equal
        // sizes mean that no gesture is listed twice for a command.
        const QStringList keys = row.Keys.split(QStringLiteral("  or  "));
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    }
    EXPECT_EQ(SettingsViewModel::Capitalize(QStringLiteral("next change")), QStringLiteral("Next change"));
    // An empty name has no first letter to raise and must come back empty.
    EXPECT_EQ(SettingsViewModel::Capitalize(QString()), QString());
}

} // namespace
} // namespace velmor
