// Closing the real window: the code the program ends with for git's merge tool, and the
// placement saved on the way.
#include "MainWindowHarness.h"

#include "App/Merging/MergeToolFolder.h"
#include "App/Merging/MergeViewModel.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Views/MainWindow.h"
#include "common/settle/Settle.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace velmor {
namespace {

using test::MainWindowHarness;
using test::Settle;

// The window opened as git's merge tool on one conflicting file.
class MainWindowMergetoolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Asks for the clone and a merge target together, as a start from git would. Base, ours
        // and theirs differ in their middle line alone, so there is one conflict to resolve.
        LaunchOptions launch;
        launch.RepositoryPath = m.NewClone(QStringLiteral("clone"));
        launch.RepositoryRequested = true;
        launch.Merge = folder.Target(QByteArray("a\nb\nc\n"), QByteArray("a\nours\nc\n"), QByteArray("a\ntheirs\nc\n"));
        m.Open(launch);
        DocumentViewModel* document = m.Model->ActiveDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_NE(document->Merge(), nullptr);
        ASSERT_TRUE(m.Model->IsMergetoolPending());
    }

    // Waits until the window has closed and its model is disposed: the exit code.
    std::optional<int> ClosedWith(QSignalSpy& closed)
    {
        // The signal may have come before this call, and wait() counts new emissions alone, so the
        // spy is looked at first. After 30 seconds without it the answer is nullopt, which equals
        // neither 0 nor 1 and fails the caller's comparison.
        if (closed.isEmpty() && !closed.wait(30000))
            return std::nullopt;
        Settle();
        return closed.constFirst().value(0).toInt();
    }

    // Reads through a store of its own over the harness's folder, so the answer is what reached
    // the disk and not what the model's store may hold in memory.
    std::optional<WindowPlacement> StoredPlacement() const
    {
        JsonSettingsStore store(m.Data.path());
        const std::optional<AppSettings> stored = store.File().Read();
        return stored ? stored->Window : std::nullopt;
    }

    MainWindowHarness m;
    test::MergeToolFolder folder;
};

TEST_F(MainWindowMergetoolTest, ClosingWithTheMergePendingEndsWithOneAndLeavesMergedAlone)
{
    // The spy has to exist before close(), or an emission made during that call would be lost.
    QSignalSpy closed(m.Window.get(), &MainWindow::Closed);
    m.Window->close();
    EXPECT_EQ(ClosedWith(closed), 1);
    EXPECT_FALSE(m.Window->isVisible());
    EXPECT_EQ(folder.Read(QStringLiteral("a.txt")), QByteArray(test::MergeToolFolder::MergedMarkers));
    EXPECT_TRUE(StoredPlacement().has_value());
}

TEST_F(MainWindowMergetoolTest, SavingTheMergeClosesTheWindowWithZero)
{
    QSignalSpy closed(m.Window.get(), &MainWindow::Closed);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // Alt+Left takes our side of the conflict, which turns the middle line into "ours". The focus
    // is asked for again before Ctrl+S because the first key may have moved it.
    QTest::keyClick(focused, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ClosedWith(closed), 0);
    EXPECT_TRUE(m.Window->IsExiting());
    EXPECT_FALSE(m.Window->isVisible());
    EXPECT_EQ(folder.Read(QStringLiteral("a.txt")), QByteArray("a\nours\nc\n"));
    EXPECT_TRUE(StoredPlacement().has_value());
}

TEST(MainWindowExitTest, TheFirstExitsCodeStands)
{
    MainWindowHarness m;
    m.Open(std::nullopt);
    QSignalSpy closed(m.Window.get(), &MainWindow::Closed);
    m.Window->Exit(1);
    m.Window->Exit(0);
    // wait() succeeds on an emission made while it runs, so this also needs Exit to announce the
    // close later and not inside the call.
    ASSERT_TRUE(closed.wait(30000));
    Settle();
    // Settling first gives a second emission time to show up before they are counted.
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed.constFirst().value(0).toInt(), 1);
}

} // namespace
} // namespace velmor
