// The diff page through `velmor-probe ui --window`: the rows of the changed-files tree and
// their parts, clicks on rows and parts, and the diff control's words on the window's diff.
#include "DiffPageFixture.h"

#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"
#include "Foundation/Json.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

QStringList Lines(const test::ProbeResult& result)
{
    return QString::fromUtf8(result.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

Json JsonOf(const QString& line)
{
    return Json::parse(line.toStdString());
}

TEST(DiffPageProbe, ListsAndClicksTheRowsOfTheFileTree)
{
    test::TestRepository repository;
    const test::DiffPageRange range(repository, test::DiffPageRange::Form::Text);
    QTemporaryDir data;
    const test::ProbeResult result = test::RunProbe(
        {QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--data"), data.path(), QStringLiteral("--"), QStringLiteral("-C"),
         repository.Path(), range.Range()},
        "items FileTree\nitem-click FileTree 7\nget ActiveDocument.DiffPath\nstate\nitem-click FileTree 0\nitems FileTree\n"
        "item-dblclick FileTree 0\nitems FileTree\nitem-click FileTree 2 Viewed\n");
    EXPECT_EQ(result.Error, QStringLiteral("The part Viewed of the row is not shown.\n"));
    const QStringList lines = Lines(result);
    // docs, old.md, lib, renamed.txt, src/app, main.cpp, util.h, README.md.
    ASSERT_EQ(lines.size(), 8 + 2 + 8 + 7);
    const Json folder = JsonOf(lines[4]);
    EXPECT_EQ(folder["text"], "src/app");
    EXPECT_EQ(folder["depth"], 0);
    EXPECT_EQ(folder["expanded"], true);
    EXPECT_EQ(folder["parts"]["FolderIcon"]["visible"], true);
    EXPECT_EQ(folder["parts"]["Status"]["visible"], false);
    const Json file = JsonOf(lines[5]);
    EXPECT_EQ(file["text"], "main.cpp");
    EXPECT_EQ(file["depth"], 1);
    EXPECT_EQ(file["expanded"], nullptr);
    EXPECT_EQ(file["selected"], false);
    EXPECT_EQ(file["parts"]["Stats"]["text"], "+12 \u22123");
    EXPECT_EQ(file["parts"]["Status"]["text"], "M");
    EXPECT_EQ(file["parts"]["Viewed"]["accessibleName"], "Mark main.cpp viewed");
    EXPECT_EQ(JsonOf(lines[3])["parts"]["Name"]["toolTip"], "Renamed from lib/original.txt");
    EXPECT_EQ(lines[8], QStringLiteral("ActiveDocument.DiffPath = \"README.md\""));
    EXPECT_TRUE(lines[9].startsWith(QStringLiteral("state rebuilds="))) << lines[9].toStdString();
    // A click on a folder selects its row; a double click folds it.
    EXPECT_EQ(JsonOf(lines[10])["text"], "docs");
    EXPECT_EQ(JsonOf(lines[10])["selected"], true);
    EXPECT_EQ(JsonOf(lines[18])["expanded"], false);
    EXPECT_EQ(JsonOf(lines[19])["text"], "lib");
}

// A pull request of a fake hosting service: the rows carry viewed boxes and the header
// the review progress; ticking a box marks the file viewed.
TEST(DiffPageProbe, APullRequestsRowsCarryViewedBoxesAndTheHeaderItsProgress)
{
    test::TestRepository server;
    server.WriteFile(QStringLiteral("a.txt"), "a\n");
    const QString base = server.CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("main"));
    server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
    server.WriteFile(QStringLiteral("a.txt"), "a 1\n");
    const QString source = server.CommitFile(QStringLiteral("b.txt"), "b 1\n", QStringLiteral("iteration 1"));
    const QString clone = server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), base);
    server.GitIn(clone, {QStringLiteral("checkout"), QStringLiteral("-q"), base});
    QTemporaryDir data;
    const QString service = data.filePath(QStringLiteral("service.json"));
    QFile file(service);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"id": "azure-devops", "capabilities": {"votes": true, "comments": true},
        "me": {"id": "me", "displayName": "Me"},
        "pullRequests": [{"number": 7, "title": "Letters", "sourceBranch": "feature",
          "iterations": [{"sourceCommit": "%2", "targetCommit": "%1", "mergeBaseCommit": "%1"}]}]})")
                   .arg(base, source)
                   .toUtf8());
    file.close();

    const test::ProbeResult result = test::RunProbe(
        {QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--fake-provider"), service, QStringLiteral("--data"), data.path(),
         QStringLiteral("--"), QStringLiteral("-C"), clone, QStringLiteral("pr"), QStringLiteral("7")},
        "shot " + data.filePath(QStringLiteral("shot.png")).toUtf8()
            + "\nitems FileTree\ndump ReviewProgressText\nitem-click FileTree 1 Viewed\ndump ReviewProgressText\nitems FileTree\n"
              "click DiffFileHeader/Viewed\ndump ReviewProgressText\n");
    EXPECT_EQ(result.Error, QString());
    const QStringList lines = Lines(result);
    ASSERT_EQ(lines.size(), 2 + 1 + 1 + 2 + 1);
    const Json before = JsonOf(lines[1]);
    EXPECT_EQ(before["text"], "b.txt");
    EXPECT_EQ(before["parts"]["Viewed"]["visible"], true);
    EXPECT_EQ(before["parts"]["Viewed"]["checked"], false);
    EXPECT_EQ(before["parts"]["Viewed"]["accessibleName"], "Mark b.txt viewed");
    // An unticked box is drawn as the window's other check boxes, light in the light theme
    // (the tree's transparent base once filled it black).
    const Json& box = before["parts"]["Viewed"]["geometry"];
    const QPoint centre(box[0].get<int>() + box[2].get<int>() / 2, box[1].get<int>() + box[3].get<int>() / 2);
    EXPECT_GT(QColor(QImage(data.filePath(QStringLiteral("shot.png"))).pixel(centre)).lightness(), 200);
    EXPECT_EQ(JsonOf(lines[2])["text"], "0 of 2 reviewed");
    EXPECT_EQ(JsonOf(lines[2])["visible"], true);
    EXPECT_EQ(JsonOf(lines[3])["text"], "1 of 2 reviewed");
    EXPECT_EQ(JsonOf(lines[5])["parts"]["Viewed"]["checked"], true);
    EXPECT_EQ(JsonOf(lines[5])["selected"], false) << "a click on the box does not select its row";
    // The shown file (a.txt) marked viewed in the diff's header reaches the document.
    EXPECT_EQ(JsonOf(lines[6])["text"], "2 of 2 reviewed");
}

} // namespace
} // namespace velmor
