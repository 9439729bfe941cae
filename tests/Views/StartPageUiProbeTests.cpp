// `velmor-probe ui --window`: drops on the real window's start page.
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(StartPageUiProbe, DragsShowTheLinkActionAndAFolderDropOpensInTheStartPagesTab)
{
    test::TestRepository repository;
    repository.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
    // A new, empty data folder keeps settings and recent items of other runs out of this one.
    QTemporaryDir data;
    const QByteArray folder = QUrl::fromLocalFile(repository.Path()).toString().toUtf8();
    // The launch opens the repository in tab 0, and closing that tab leaves the start page. A
    // picture alone is refused with `drag None`. An empty address list is accepted as a link but
    // opens nothing, so the label stays "New Tab". In the last drop the first address is a real
    // folder, which wins over the missing one and over the text.
    const QByteArray script = "close-tab 0\n"
                              "get IsStartPageShown\n"
                              "drop StartPageView {\"image\": true}\n"
                              "drop RecentList {\"urls\": []}\n"
                              "get ActiveDocument.TabLabel\n"
                              "drop DropZone {\"urls\": [\"" + folder + "\", \"" + folder + "/missing\"], \"text\": \"ignored\"}\n"
                              "get Documents.Count\n"
                              "get ActiveDocument.TabLabel\n"
                              "get IsDiffShown\n";
    // The arguments after `--` name the repository to open at launch; those before it choose the
    // window and its data folder.
    const test::ProbeResult result =
        test::RunProbe({QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--data"), data.path(), QStringLiteral("--"),
                        QStringLiteral("-C"), repository.Path()},
                       script);
    EXPECT_EQ(result.Error, QString());
    // One document remains after the drop, now labelled "repo": the folder took over the start
    // page's tab instead of adding a second one.
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("IsStartPageShown = true\n"
                             "drag None\n"
                             "drag Link\n"
                             "ActiveDocument.TabLabel = \"New Tab\"\n"
                             "drag Link\n"
                             "Documents.Count = 1\n"
                             "ActiveDocument.TabLabel = \"repo\"\n"
                             "IsDiffShown = true\n"));
    EXPECT_EQ(result.ExitCode, 0);
}

} // namespace
} // namespace velmor
