// The merge page in the real window: placed in the shell over the active document's merge,
// driven from the keyboard, and left through "Back to the diff".
#include "MainWindowHarness.h"

#include "App/Merging/MergeViewModel.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Views/MainWindow.h"
#include "Views/Parts/MergeAreaView.h"
#include "common/settle/Settle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace velmor {
namespace {

using test::Settle;

// A clone in the middle of a merge with one conflict in f.txt.
QString ConflictedClone(test::TestRepository& repository)
{
    // Commits "b" as the middle line, changes it to "theirs" on the branch side and to "ours" on
    // the first branch, then merges side. Both changes touch the same line, so git stops and
    // leaves the conflict in the file and the index.
    const QString clone = repository.CreateRepository(QStringLiteral("merging"));
    const auto write = [&clone](const QByteArray& content) {
        // Opening for writing replaces the old content, and the file closes when the lambda ends,
        // so git reads the full text in the next command.
        QFile file(QDir(clone).filePath(QStringLiteral("f.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    const auto commit = [&](const QByteArray& content, const QString& message) {
        write(content);
        repository.GitIn(clone, {QStringLiteral("add"), QStringLiteral("f.txt")});
        repository.GitIn(clone, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
    };
    commit("a\nb\nc\n", QStringLiteral("base"));
    repository.GitIn(clone, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("side")});
    commit("a\ntheirs\nc\n", QStringLiteral("theirs"));
    // The dash goes back to the branch that was left, so the name git gave the first branch need
    // not be known.
    repository.GitIn(clone, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-")});
    commit("a\nours\nc\n", QStringLiteral("ours"));
    // TryGitIn because this command is meant to fail: git merge ends with a nonzero code on a
    // conflict, and a zero here would mean there is nothing to test.
    EXPECT_NE(repository.TryGitIn(clone, {QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("side")}).ExitCode, 0);
    return clone;
}

// Follows one merge from start to finish: the page replaces the diff, two keys resolve and save
// the file, and the button brings the diff back. Each stage needs the one before it, so the order
// cannot be changed.
TEST(MainWindowMergeTest, TheMergePageShowsTheDocumentsMergeTakesItsKeysAndGoesBackToTheDiff)
{
    test::MainWindowHarness m;
    const QString clone = ConflictedClone(m.Repository);
    LaunchOptions launch;
    launch.RepositoryPath = clone;
    launch.RepositoryRequested = true;
    launch.Merge = MergeTarget::AllConflicts();
    m.Open(launch);

    DocumentViewModel* document = m.Model->ActiveDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->Merge(), nullptr);
    auto* page = m.Named<MergeAreaView>(QStringLiteral("MergeAreaView"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(m.Named(QStringLiteral("MergePage"))->isVisible());
    EXPECT_FALSE(m.Named(QStringLiteral("DiffPage"))->isVisible());
    EXPECT_EQ(page->Subscribed(), document->Merge());

    // The keys work without a click: the first pane has the focus.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("Ours"));
    // Alt+Left takes our version of the conflict and Ctrl+S saves the result, so the file ends as
    // a, ours, c.
    QTest::keyClick(focused, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    MergeViewModel* merge = document->Merge();
    // Saving goes on after the key returns. The done message stays null until the merge is
    // finished, so the file and the index are not looked at before then.
    ASSERT_TRUE(QTest::qWaitFor([merge] { return !merge->property("DoneMessage").isNull(); }, 30000));
    Settle();
    QFile saved(QDir(clone).filePath(QStringLiteral("f.txt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("a\nours\nc\n"));
    // ls-files -u lists the entries that are still unmerged, so no output means the resolved file
    // was staged as well as written.
    EXPECT_EQ(m.Repository.GitIn(clone, {QStringLiteral("ls-files"), QStringLiteral("-u")}), QString());

    // "Back to the diff" runs the active document's command through the window's model.
    QPushButton& back = page->BackButton();
    ASSERT_TRUE(back.isVisible());
    ASSERT_TRUE(back.isEnabled());
    QTest::mouseClick(&back, Qt::LeftButton);
    Settle();
    EXPECT_EQ(document->Merge(), nullptr);
    EXPECT_FALSE(m.Named(QStringLiteral("MergePage"))->isVisible());
    EXPECT_TRUE(m.Named(QStringLiteral("DiffPage"))->isVisible());
    // The page must let go of the merge when it ends, since the document no longer has one.
    EXPECT_EQ(page->Subscribed(), nullptr);
}

TEST(MainWindowMergeTest, TheMergesTabNamesTheClonesBranch)
{
    // Runs both ways of starting a merge with a new harness each time, as the tab should name the
    // branch in either case.
    for (const bool asMergetool : {false, true}) {
        SCOPED_TRACE(asMergetool ? "git mergetool" : "every conflict");
        test::MainWindowHarness m;
        const QString clone = ConflictedClone(m.Repository);
        MergeTarget target = MergeTarget::AllConflicts();
        if (asMergetool) {
            // As git's merge tool is given them: the three versions in files of their own.
            for (auto [stage, path] : {std::pair{1, &target.BasePath}, std::pair{2, &target.LocalPath}, std::pair{3, &target.RemotePath}}) {
                *path = QDir(clone).filePath(QStringLiteral("f.%1.txt").arg(stage));
                // The pointer leads to an optional path, hence the two stars. Stage 2, for
                // example, is written to f.2.txt from ":2:f.txt", our side of the conflict in the
                // index.
                QFile file(**path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(m.Repository.GitIn(clone, {QStringLiteral("show"), QStringLiteral(":%1:f.txt").arg(stage)}).toUtf8());
            }
            // The result goes to the conflicted file itself, while the three inputs lie beside it
            // under other names.
            target.MergedPath = QDir(clone).filePath(QStringLiteral("f.txt"));
        }
        LaunchOptions launch;
        launch.RepositoryPath = clone;
        launch.RepositoryRequested = true;
        launch.Merge = target;
        m.Open(launch);

        DocumentViewModel* document = m.Model->ActiveDocument();
        ASSERT_NE(document->Merge(), nullptr);
        EXPECT_EQ(document->Merge()->IsMergetool(), asMergetool);
        // The expected name comes from git, trimmed of its line end. It is the first branch and
        // not side, because the clone was switched back before the merge.
        EXPECT_EQ(document->TabDetail(), m.Repository.GitIn(clone, {QStringLiteral("branch"), QStringLiteral("--show-current")}).trimmed());
    }
}

} // namespace
} // namespace velmor
