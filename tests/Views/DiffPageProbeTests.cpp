// The diff page through `velmor-probe ui --window`: the rows of the changed-files tree and
// their parts, clicks on rows and parts, and the diff control's words on the window's diff.
#include "DiffPageFixture.h"

#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"
#include "Foundation/Json.h"

#include <QFile>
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

} // namespace
} // namespace velmor
