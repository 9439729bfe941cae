// The Git integration and Keyboard pages offscreen over a real settings model: "Write to
// ~/.gitconfig" against real git with a temporary HOME (registered, another place, a
// failed write, an unknown path), and the shortcut list of each look.
#include "SettingsViewHarness.h"

#include "App/Controls/InfoBar.h"
#include "App/Controls/SettingsCard.h"
#include "common/Await.h"

#include <QFile>
#include <QLabel>

namespace velmor {
namespace {

using test::SettingsHarness;
using test::SettingsViewHarness;

// The page after reading git's configuration again, as opening the screen does.
void Reload(SettingsViewHarness& test)
{
    // The tests change ~/.gitconfig with git directly, behind the model's back, so the page shows
    // such a change only after this read. Await runs the load to its end, and Settle follows so
    // that the widgets have caught up before the next check.
    test::Await(test.Harness.Screen().LoadAsync());
    SettingsHarness::Settle();
}

// Walks one page through three states in order: nothing registered, registered by the button, and
// registered with a different command. Each state starts from what the one before left in the
// temporary ~/.gitconfig, so the blocks can't be reordered.
TEST(SettingsGitPagesTests, WritingToGitconfigRegistersTheMergetoolAndShowsTheMark)
{
    SettingsViewHarness test(PlatformStyle::Windows);
    test.Harness.Screen().SetPage(SettingsPage::GitIntegration);
    EXPECT_TRUE(test.Shown(QStringLiteral("GitIntegrationPage")));
    auto* card = test.Named<SettingsCard>(QStringLiteral("MergetoolCard"));
    // The temporary HOME starts without a merge.tool, so the card describes git's own behavior and
    // the button is on offer.
    EXPECT_EQ(card->Description(), QStringLiteral("No mergetool is set, so git mergetool asks which tool to use."));
    auto* button = test.Named<QPushButton>(QStringLiteral("RegisterMergetoolButton"));
    EXPECT_TRUE(test.Shown(QStringLiteral("RegisterMergetoolButton")));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(test.Shown(QStringLiteral("RegisteredMark")));
    // Dereferenced without a check, so this test needs a harness whose window knows its executable
    // path. The value is kept because the text on the page and the value in git's configuration
    // must both equal it.
    const QString command = *test.Harness.Screen().MergetoolCommand();
    EXPECT_EQ(test.Named<QLabel>(QStringLiteral("MergeCommandText"))->text(), command);
    EXPECT_FALSE(test.Shown(QStringLiteral("GitErrorBar")));

    // The write goes through git, so the test settles before it looks at the file or the page.
    QTest::mouseClick(button, Qt::LeftButton);
    SettingsHarness::Settle();
    // Read back through git rather than from the model, so a write that only changed the model
    // would fail. All three keys matter: merge.tool picks the tool, cmd says how to start it, and
    // trustExitCode makes git take the tool's exit code as the result of the merge.
    EXPECT_EQ(test.Harness.GlobalGit("merge.tool"), QStringLiteral("velmor"));
    EXPECT_EQ(test.Harness.GlobalGit("mergetool.velmor.cmd"), command);
    EXPECT_EQ(test.Harness.GlobalGit("mergetool.velmor.trustExitCode"), QStringLiteral("true"));
    // The button and the mark stand in for each other: after a good write the button is gone and
    // the mark is there, with no reload by the test.
    EXPECT_FALSE(test.Shown(QStringLiteral("RegisterMergetoolButton")));
    EXPECT_TRUE(test.Shown(QStringLiteral("RegisteredMark")));
    EXPECT_EQ(card->Description(), QStringLiteral("git mergetool opens Velmor."));

    // Registered from another place, the button is back with the other command named.
    test.Harness.Repository.Git({QStringLiteral("config"), QStringLiteral("--global"), QStringLiteral("mergetool.velmor.cmd"),
                                 QStringLiteral("\"/opt/old/velmor\" merge")});
    // merge.tool still says velmor here and only the command differs, so the page has to compare
    // the whole command and not just the tool's name.
    Reload(test);
    EXPECT_TRUE(test.Shown(QStringLiteral("RegisterMergetoolButton")));
    EXPECT_FALSE(test.Shown(QStringLiteral("RegisteredMark")));
    // The stored command is shown as git returns it, with the double quotes around the path.
    EXPECT_EQ(card->Description(), QStringLiteral("git mergetool opens Velmor from another place: \"/opt/old/velmor\" merge"));
}

TEST(SettingsGitPagesTests, AFailedWriteShowsTheGitErrorBarUntilTheNextGoodRead)
{
    SettingsViewHarness test(PlatformStyle::Windows);
    test.Harness.Screen().SetPage(SettingsPage::GitIntegration);
    // git refuses to write a configuration file that another writer holds locked.
    QFile lock(test.Harness.Repository.GlobalConfigPath() + QStringLiteral(".lock"));
    // Opening for writing creates the file, and that is enough: git takes its lock by creating
    // this very name and gives up when it exists. Closing the handle therefore doesn't release the
    // lock; only removing the file does.
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    QTest::mouseClick(test.Named<QPushButton>(QStringLiteral("RegisterMergetoolButton")), Qt::LeftButton);
    SettingsHarness::Settle();
    auto* error = test.Named<InfoBar>(QStringLiteral("GitErrorBar"));
    EXPECT_TRUE(test.Shown(QStringLiteral("GitErrorBar")));
    EXPECT_EQ(error->Title(), QStringLiteral("Git"));
    // The wording comes from the failed write, so the test doesn't fix it. It checks that there is
    // a message and that the bar shows the same one as the model; a missing error would become an
    // empty string and differ from it.
    EXPECT_FALSE(error->Message().isEmpty());
    EXPECT_EQ(error->Message(), test.Harness.Screen().GitError().value_or(QString()));
    // A failed write leaves the button in place, which is what makes the second try below
    // possible.
    EXPECT_TRUE(test.Shown(QStringLiteral("RegisterMergetoolButton")));

    // Stops the test if the lock can't be removed, since the second click would then fail for the
    // same reason as the first.
    ASSERT_TRUE(lock.remove());
    QTest::mouseClick(test.Named<QPushButton>(QStringLiteral("RegisterMergetoolButton")), Qt::LeftButton);
    SettingsHarness::Settle();
    // The same click now succeeds and has to do both: take the old error away and show the mark.
    EXPECT_FALSE(test.Shown(QStringLiteral("GitErrorBar")));
    EXPECT_TRUE(test.Shown(QStringLiteral("RegisteredMark")));
}

TEST(SettingsGitPagesTests, WithoutItsOwnPathTheButtonIsDisabledAndTheCommandEmpty)
{
    test::SettingsHarness harness(PlatformStyle::Windows);
    // Must come before Open, so that the screen is made for a window without a path.
    // SettingsViewHarness opens its screen in its constructor, too early for this, so the test
    // puts the view and the screen together by hand.
    harness.Window->SetExecutable(std::nullopt);
    harness.Open();
    // The view has no parent and is never shown, so the test has to delete it. Enabled state and
    // text can be read without showing it.
    auto* view = new SettingsView();
    SetDataContext(view, &harness.Screen());
    harness.Screen().SetPage(SettingsPage::GitIntegration);
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("RegisterMergetoolButton"))->isEnabled());
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("MergeCommandText"))->text(), QString());
    // Unbinds the view while the screen still exists, the same order as in the destructor of
    // SettingsViewHarness.
    SetDataContext(view, nullptr);
    delete view;
}

// One row per command of the look's catalog, in its order: the same commands in the
// macOS look as in the others, with the Mac's key names.
TEST(SettingsGitPagesTests, TheShortcutListShowsTheCommandsOfEachLook)
{
    std::vector<QStringList> commands;
    std::vector<QStringList> keys;
    // The order counts: after the loop, index 0 is Windows, 1 is macOS and 2 is KDE.
    for (const PlatformStyle look : {PlatformStyle::Windows, PlatformStyle::Mac, PlatformStyle::Kde}) {
        SCOPED_TRACE(SettingsViewModel::Name(look).toStdString());
        SettingsViewHarness test(look);
        test.Harness.Screen().SetPage(SettingsPage::Keyboard);
        EXPECT_TRUE(test.Shown(QStringLiteral("KeyboardPage")));
        auto* list = test.Named(QStringLiteral("ShortcutList"));
        // Direct children only, so a frame nested deeper in a row can't be counted as a row.
        const QList<QFrame*> rows = list->findChildren<QFrame*>(QStringLiteral("ShortcutRow"), Qt::FindDirectChildrenOnly);
        const std::vector<ShortcutRow>& expected = test.Harness.Screen().Shortcuts();
        // An assertion that stops the test, because the loop below uses the same index for both
        // lists. The next one rules out two empty lists, which would agree without showing
        // anything.
        ASSERT_EQ(rows.size(), static_cast<qsizetype>(expected.size()));
        ASSERT_FALSE(rows.isEmpty());
        QStringList lookCommands;
        QStringList lookKeys;
        // Starts below zero so that a first row at y 0 still counts as lower than the one before.
        int lastTop = -1;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Compares positions on screen, as the order in which findChildren returns the rows
            // doesn't prove how the layout placed them.
            EXPECT_GT(rows[i]->y(), lastTop) << "rows in order";
            lastTop = rows[i]->y();
            lookCommands.append(rows[i]->findChild<QLabel*>(QStringLiteral("ShortcutCommand"))->text());
            lookKeys.append(rows[i]->findChild<QLabel*>(QStringLiteral("ShortcutKeys"))->text());
            EXPECT_EQ(lookCommands.back(), expected[static_cast<size_t>(i)].Command);
            EXPECT_EQ(lookKeys.back(), expected[static_cast<size_t>(i)].Keys);
        }
        commands.push_back(lookCommands);
        keys.push_back(lookKeys);
    }
    // Only macOS is compared with Windows here; the KDE rows have been checked against their own
    // catalog in the loop.
    EXPECT_EQ(commands[1], commands[0]);
    EXPECT_TRUE(keys[0].join(QLatin1Char(' ')).contains(QStringLiteral("Ctrl+")));
    // The keys of all rows are joined first, so a single "Ctrl+" left in any macOS row fails this.
    EXPECT_FALSE(keys[1].join(QLatin1Char(' ')).contains(QStringLiteral("Ctrl+")));
    EXPECT_TRUE(keys[1].join(QLatin1Char(' ')).contains(QStringLiteral("⌘")));
}

} // namespace
} // namespace velmor
