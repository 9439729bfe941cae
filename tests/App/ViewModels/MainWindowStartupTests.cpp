/*
 * Starts the main window with different launch options and current folders, and checks the first
 * tab that results: a start page, a clone's diff or a merge. Most tests prepare a repository,
 * describe the command line in LaunchOptions, restart the harness with it and then load. Options
 * have to be in place before loading, because loading acts on them. The merge-tool test passes its
 * options when the harness is built and follows the run to its exit code.
 */
#include "WindowTestSupport.h"

#include "App/Merging/MergeToolFolder.h"
#include "App/ViewModels/StartPageViewModel.h"
#include "common/Await.h"
#include "common/Printers.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::WindowHarness;

// Runs the test in another current folder and returns to the old one.
class CurrentFolder
{
public:
    // The old folder is read in the initialiser, before the body changes it. The change affects
    // the whole process, so the guard must be a named local that lasts for the whole test.
    explicit CurrentFolder(const QString& folder) : m_previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }
    // A copy would restore the old folder a second time, at a moment of its own.
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString m_previous;
};

TEST(MainWindowStartUp, OutsideACloneShowsAStartPageWithoutAnError)
{
    WindowHarness harness;
    // Declared after the harness and so destroyed first: the process has left the repository's
    // folder before the harness goes.
    const CurrentFolder outside(harness.Repository.CreateFolder(QStringLiteral("plain")));
    harness.Load();

    ASSERT_EQ(harness.Tabs().size(), 1u);
    DocumentViewModel* tab = harness.Window->ActiveDocument();
    ASSERT_EQ(tab, harness.Tabs().front());
    ASSERT_NE(tab->StartPage(), nullptr);
    // No folder was asked for, so finding no clone in the current one is not an error.
    EXPECT_FALSE(tab->StartPage()->HasLaunchError());
    EXPECT_TRUE(harness.Window->IsStartPageShown());
    EXPECT_FALSE(harness.Window->IsDiffShown());
    // The only tab: a start page cannot close.
    EXPECT_FALSE(tab->CanClose());
    EXPECT_TRUE(harness.Window->UiContext() != nullptr);
}

TEST(MainWindowStartUp, AFolderNamedOnTheCommandLineThatIsNoCloneIsTheLaunchError)
{
    WindowHarness harness;
    const QString plain = harness.Repository.CreateFolder(QStringLiteral("plain"));
    LaunchOptions launch;
    launch.RepositoryPath = plain;
    // Marks the path as asked for, which is why its failure is reported, unlike in the test above.
    launch.RepositoryRequested = true;
    harness.Restart(launch);
    harness.Load();

    ASSERT_EQ(harness.Tabs().size(), 1u);
    StartPageViewModel* page = harness.Window->ActiveDocument()->StartPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->LaunchError(), plain + QStringLiteral(" is not inside a git working tree."));
    EXPECT_TRUE(page->HasLaunchError());
    // The launch error has its own property; the message used for failed requests stays empty.
    EXPECT_EQ(page->ErrorMessage(), std::nullopt);
}

TEST(MainWindowStartUp, ACloneIsShownRefreshedAndFirstOfTwentyRecentRepositories)
{
    WindowHarness harness;
    harness.Repository.WriteFile(QStringLiteral("a.txt"), "one\n");
    harness.Repository.Commit(QStringLiteral("first"));
    // Differs from the committed "one", so the clone has an unstaged change, and the diff has a
    // file to select.
    harness.Repository.WriteFile(QStringLiteral("a.txt"), "two\n");
    // Twenty-one older entries, the sixth of them the clone itself.
    QList<RecentRepository> older;
    for (int i = 0; i < 21; ++i)
        older.append(RecentRepository{QStringLiteral("/old/%1").arg(i), TimePoint::FromUnixSeconds(1'700'000'000 + i)});
    // Index 5 now holds the clone's path, so loading finds it already listed and must move it, not
    // add it again.
    older[5].Path = harness.Repository.Path();
    // Capturing by reference is fine here because Await finishes the update before `older` can go
    // out of scope.
    test::Await(harness.Window->UpdateSettings([&](AppSettings settings) {
        settings.RecentRepositories = older;
        return settings;
    }));
    LaunchOptions launch;
    launch.RepositoryPath = harness.Repository.Path();
    launch.RepositoryRequested = true;
    // The list was saved through the first window; the restarted one has to read it from the
    // store.
    harness.Restart(launch);
    harness.Load();

    ASSERT_EQ(harness.Tabs().size(), 1u);
    DocumentViewModel* tab = harness.Window->ActiveDocument();
    EXPECT_TRUE(tab->HasRepository());
    EXPECT_TRUE(harness.Window->IsDiffShown());
    ASSERT_NE(tab->Files()->SelectedFile(), nullptr);
    EXPECT_EQ(tab->Files()->SelectedFile()->Path(), QStringLiteral("a.txt"));
    EXPECT_EQ(harness.Window->Title(), *tab->RepositoryName() + QStringLiteral(" \u2014 Velmor"));

    const QList<RecentRepository> recent = harness.Window->Settings().RecentRepositories;
    // The clone moves to the front, leaving 1 + 20 = 21 entries, and the list is cut to 20.
    // Entries 0 to 4 shift to places 1 to 5, /old/6 onwards keep their index, and /old/20 falls
    // off the end. The cut goes by position, not by time.
    ASSERT_EQ(recent.size(), 20);
    EXPECT_EQ(recent[0], (RecentRepository{harness.Repository.Path(), harness.Time->GetUtcNow()}));
    EXPECT_EQ(recent[1].Path, QStringLiteral("/old/0"));
    EXPECT_EQ(recent[6].Path, QStringLiteral("/old/6")); // the clone is not listed twice
    EXPECT_EQ(recent[19].Path, QStringLiteral("/old/19")); // the oldest one dropped
    // The list in memory and the one on disk must agree.
    EXPECT_EQ(harness.Settings->File().Read()->RecentRepositories, recent);
}

struct StartupSourceCase
{
    const char* Name;
    // A function, not a value, because the commit ids exist only after the test has made its
    // commits.
    std::function<ChangeSource(const QString& first, const QString& second)> Source;
    // The expected paths in list order, joined by single spaces.
    QString Listed;
};

class MainWindowStartUpSource : public testing::TestWithParam<StartupSourceCase>
{
};

TEST_P(MainWindowStartUpSource, ShowsTheSourceOfTheCommandLine)
{
    WindowHarness harness;
    test::TestRepository& repository = harness.Repository;
    const QString first = repository.CommitFile(QStringLiteral("first.txt"), "1\n", QStringLiteral("first"));
    const QString second = repository.CommitFile(QStringLiteral("second.txt"), "2\n", QStringLiteral("second"));
    // Three changes lie side by side: second.txt between the commits, staged.txt in the index and
    // first.txt in the working tree. Each source must list its own and leave out the others, so
    // first.txt appears in neither case.
    repository.WriteFile(QStringLiteral("staged.txt"), "s\n");
    repository.Git({QStringLiteral("add"), QStringLiteral("staged.txt")});
    repository.WriteFile(QStringLiteral("first.txt"), "unstaged\n");

    LaunchOptions launch;
    launch.RepositoryPath = repository.Path();
    launch.RepositoryRequested = true;
    launch.Source = GetParam().Source(first, second);
    harness.Restart(launch);
    harness.Load();

    DocumentViewModel* tab = harness.Window->ActiveDocument();
    ASSERT_TRUE(tab->HasRepository());
    // The tab must keep the source from the command line instead of falling back to another.
    EXPECT_EQ(tab->Source(), launch.Source);
    QStringList listed;
    for (const FileItemViewModel* item : tab->Files()->AllFiles())
        listed.append(item->Path());
    EXPECT_EQ(listed.join(QLatin1Char(' ')), GetParam().Listed);
}

// The last argument turns each case's Name into part of the test's name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sources, MainWindowStartUpSource,
                         testing::Values(StartupSourceCase{"Staged", [](const QString&, const QString&) { return ChangeSource::Staged(); },
                                                    QStringLiteral("staged.txt")},
                                         StartupSourceCase{"Range",
                                                    [](const QString& first, const QString& second) {
                                                        return ChangeSource::Range(first, second, false);
                                                    },
                                                    QStringLiteral("second.txt")}),
                         [](const testing::TestParamInfo<StartupSourceCase>& info) { return info.param.Name; });

TEST(MainWindowStartUp, AMergeToolStartOutsideACloneMergesAndExitsWithTheMergesCode)
{
    test::MergeToolFolder files;
    LaunchOptions launch;
    launch.Merge = files.Target(QByteArray("a\n"), QByteArray("x\n"), QByteArray("y\n"));
    WindowHarness harness(launch);
    const CurrentFolder outside(harness.Repository.CreateFolder(QStringLiteral("plain")));
    // Attached before loading, so an exit requested too early would be counted as well.
    QSignalSpy exits(harness.Window.get(), &MainWindowViewModel::ExitRequested);
    EXPECT_TRUE(harness.Window->IsMergetoolPending()) << "closed before the merge is loaded, the file is not resolved";
    harness.Load();

    ASSERT_EQ(harness.Tabs().size(), 1u);
    DocumentViewModel* tab = harness.Window->ActiveDocument();
    ASSERT_NE(tab->Merge(), nullptr);
    EXPECT_TRUE(harness.Window->IsMergeShown());
    EXPECT_TRUE(harness.Window->IsMergetoolPending());
    EXPECT_FALSE(tab->CanClose());
    // A pending merge-tool tab stays open.
    test::Await(harness.Window->CloseDocumentAsync(tab));
    EXPECT_EQ(harness.Tabs().size(), 1u);

    test::Await(tab->Merge()->AbortAsync());
    ASSERT_EQ(exits.size(), 1);
    // Each recorded signal is a list of arguments; the first holds the result. Aborting gives exit
    // code 1, so the calling tool does not take the file as resolved.
    EXPECT_EQ(exits.front().front().value<MergeFinishedEventArgs>().ExitCode, 1);
    EXPECT_FALSE(harness.Window->IsMergetoolPending());
    // Ending the merge lifts the block, even though this is still the only tab.
    EXPECT_TRUE(tab->CanClose());
}

} // namespace
} // namespace velmor
