// `velmor-probe vm --window`: the start page's model through the real executable.
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Drives the real executable with a script: the clone given on the command line is closed, found
// again on the start page, and reopened through the link box.
TEST(StartPageProbe, ListsTheClosedCloneAndOpensItAgainFromALink)
{
    test::TestRepository repository;
    repository.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
    QTemporaryDir data;
    // Closing the only tab leaves a start page as the active document, which the following lines
    // query. The link text is the clone's path inside quotes and surrounded by spaces, and it must
    // still be recognised as a folder.
    const QByteArray script = "close-tab 0\n"
                              "get ActiveDocument.StartPage.RecentlyClosed\n"
                              "get ActiveDocument.StartPage.RecentlyClosed[0].Label\n"
                              "get ActiveDocument.StartPage.Recent[0].Title\n"
                              "get ActiveDocument.StartPage.Recent[0].IsOpen\n"
                              "get ActiveDocument.StartPage.ReopenShortcut\n"
                              "set ActiveDocument.StartPage.LinkText \"  \\\"" + repository.Path().toUtf8() + "\\\"  \"\n"
                              "get ActiveDocument.StartPage.LinkActionLabel\n"
                              "run ActiveDocument.StartPage.OpenLinkCommand\n"
                              "get Documents.Count\n"
                              "get ActiveDocument.TabLabel\n";
    // What follows "--" goes to the window as its own arguments, here opening the clone.
    const test::ProbeResult result =
        test::RunProbe({QStringLiteral("vm"), QStringLiteral("--window"), QStringLiteral("--data"), data.path(), QStringLiteral("--"),
                        QStringLiteral("-C"), repository.Path()},
                       script);
    EXPECT_EQ(result.Error, QString());
    // Only the eight "get" lines print something. A count of 1 after opening shows that the clone
    // took the start page's place instead of adding a tab.
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("ActiveDocument.StartPage.RecentlyClosed = [1]\n"
                             "ActiveDocument.StartPage.RecentlyClosed[0].Label = \"repo\"\n"
                             "ActiveDocument.StartPage.Recent[0].Title = \"repo\"\n"
                             "ActiveDocument.StartPage.Recent[0].IsOpen = false\n"
                             "ActiveDocument.StartPage.ReopenShortcut = \"Ctrl+Shift+T\"\n"
                             "ActiveDocument.StartPage.LinkActionLabel = \"Open Folder\"\n"
                             "Documents.Count = 1\n"
                             "ActiveDocument.TabLabel = \"repo\"\n"));
    EXPECT_EQ(result.ExitCode, 0);
}

} // namespace
} // namespace velmor
