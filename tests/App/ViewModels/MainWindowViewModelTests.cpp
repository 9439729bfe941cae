/*
 * Covers the window's handling of its settings and the defaults it takes for inputs left out.
 * Settings are read from the file at the start and kept in memory; a change goes through
 * UpdateSettings to the store, and the window then keeps what the store ended up with. The tests
 * therefore compare the window's copy, the file and the store's count of updates.
 */
#include "DocumentTestSupport.h"

#include "common/Await.h"
#include "common/Printers.h"

#include "Foundation/ManualTimeProvider.h"
#include "Updates/UpdateCheckException.h"
#include "Updates/IUpdateService.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DocumentHarness;

// Two harnesses, as the choice between file and defaults is made when the window starts.
TEST(MainWindowViewModel, ReadsTheSettingsOnceAndTakesDefaultsWithoutAFile)
{
    DocumentHarness withoutFile;
    EXPECT_EQ(withoutFile.Window->Settings(), AppSettings::Default());

    DocumentHarness withFile([](AppSettings& s) { s.ShowMinimap = false; });
    EXPECT_FALSE(withFile.Window->Settings().ShowMinimap);
    // Later changes of the file are not read again.
    QFile::remove(QDir(withFile.Data.path()).filePath(QStringLiteral("settings.json")));
    EXPECT_FALSE(withFile.Window->Settings().ShowMinimap);
}

TEST(MainWindowViewModel, AnEqualChangeIsNotWrittenAndAStoredOneBecomesTheSettings)
{
    DocumentHarness harness;
    MainWindowViewModel& window = *harness.Window;
    test::Await(window.UpdateSettings([](AppSettings s) { return s; }));
    // The function returned its input unchanged, so the store was never asked.
    EXPECT_EQ(harness.Settings->Updates, 0);

    // Another process stored a member meanwhile: the store applies the change to what it
    // holds, and that is what the window keeps.
    AppSettings other = AppSettings::Default();
    // Written to the file directly, so the window's own copy still holds the default. If the
    // change were applied to that copy, 17 would be overwritten.
    other.InboxRefreshMinutes = 17;
    QFile file(QDir(harness.Data.path()).filePath(QStringLiteral("settings.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(JsonSettingsStore::Serialize(other));
    file.close();

    test::Await(window.UpdateSettings([](AppSettings s) {
        s.CollapseUnchanged = true;
        return s;
    }));
    EXPECT_EQ(harness.Settings->Updates, 1);
    EXPECT_TRUE(window.Settings().CollapseUnchanged);
    EXPECT_EQ(window.Settings().InboxRefreshMinutes, 17);
    EXPECT_TRUE(harness.Settings->File().Read()->CollapseUnchanged);
}

TEST(MainWindowViewModel, AFailedWriteKeepsWhatIsStored)
{
    DocumentHarness harness;
    harness.Settings->FailUpdates = true;
    const test::SettingsWarnings warnings;
    test::Await(harness.Window->UpdateSettings([](AppSettings s) {
        s.HideWhitespace = true;
        return s;
    }));
    // The attempt is counted although it failed, which proves that the write was tried and not
    // skipped as equal. The window keeps the old value, so memory does not run ahead of the file.
    EXPECT_EQ(harness.Settings->Updates, 1);
    EXPECT_FALSE(harness.Window->Settings().HideWhitespace);
}

TEST(MainWindowViewModel, MissingInputsTakeTheirDefaults)
{
    DocumentHarness harness;
    MainWindowViewModel& window = *harness.Window;
    EXPECT_NE(window.Locator(), nullptr);
    EXPECT_NE(window.ReviewStates(), nullptr);
    EXPECT_NE(window.GitConfig(), nullptr);
    EXPECT_EQ(&window.TimeProvider(), &TimeProvider::System());
    EXPECT_EQ(window.SuggestionEndpoint(), nullptr);
    EXPECT_EQ(window.UiContext(), nullptr);
    EXPECT_EQ(window.Build().Version.ToString(), QStringLiteral("1.0.0-local"));
    EXPECT_EQ(window.Build().Commit, std::nullopt);
    EXPECT_EQ(window.PlatformStyle(), PlatformStyle::Windows);
    // The default update service is recognised by its behaviour: it must throw this exception with
    // this message. Returning normally reaches ADD_FAILURE, and any other exception type fails the
    // test too.
    try {
        test::Await(window.UpdateService()->GetLatestAsync(UpdateChannel::Stable, {}));
        ADD_FAILURE() << "The default update client answered.";
    } catch (const UpdateCheckException& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("This copy of Velmor has nowhere to look for updates."));
    }
}

} // namespace
} // namespace velmor
