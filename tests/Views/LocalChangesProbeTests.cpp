// The local-changes sidebar through `velmor-probe ui --window -- -C DIR`: the rows and parts
// of its three lists, a row's button clicked by part, a button's text as it shows, and the
// agent command copied to the clipboard; git is checked after the script.
#include "Foundation/Json.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace velmor {
namespace {

TEST(LocalChangesProbe, ListsClicksCopiesAndShowsTheSidebar)
{
    test::TestRepository repository;
    repository.WriteFile(QStringLiteral("a.txt"), "a\n");
    repository.CommitFile(QStringLiteral("src/b.txt"), "b\n", QStringLiteral("Start the project"));
    // One commit beyond main, the branch's only unpushed one.
    repository.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
    repository.Git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"), QStringLiteral("Add the feature")});
    repository.WriteFile(QStringLiteral("a.txt"), "a changed\n");
    repository.WriteFile(QStringLiteral("src/b.txt"), "b changed\n");
    repository.Git({QStringLiteral("add"), QStringLiteral("src/b.txt")});
    QTemporaryDir data;
    const QString clipboard = data.filePath(QStringLiteral("clipboard.txt"));
    const test::ProbeResult result = test::RunProbe(
        {QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--data"), data.path(), QStringLiteral("--"), QStringLiteral("-C"),
         repository.Path()},
        "items UnstagedList\nitems StagedList\nitems CommitList\n"
        "item-click UnstagedList 0 Move\nitems StagedList\n"
        "dump CommitAndPushButton\ndump PushButton\n"
        "click CopyAgentCommandButton\nclipboard "
            + clipboard.toUtf8() + "\n");
    ASSERT_EQ(result.Error, QString());
    ASSERT_EQ(result.ExitCode, 0);
    std::vector<Json> listed;
    std::vector<Json> buttons;
    for (const QByteArray& line : result.Output.split('\n')) {
        if (!line.startsWith('{'))
            continue;
        const Json json = Json::parse(line.toStdString());
        (json.contains("row") ? listed : buttons).push_back(json);
    }
    // The lists in the script's order: one unstaged row, one staged, one commit, then the
    // staged list after the click.
    ASSERT_EQ(listed.size(), 5u);
    const auto parts = [](const Json& row, const char* part) { return row["parts"][part]; };

    EXPECT_EQ(listed[0]["text"], "a.txt");
    EXPECT_EQ(parts(listed[0], "Status")["text"], "M");
    EXPECT_EQ(parts(listed[0], "Name")["toolTip"], "a.txt");
    EXPECT_EQ(parts(listed[0], "Move")["accessibleName"], "Stage a.txt");
    EXPECT_EQ(parts(listed[0], "Discard")["accessibleName"], "Discard changes in a.txt");
    EXPECT_EQ(parts(listed[0], "Partial")["visible"], false);

    EXPECT_EQ(listed[1]["text"], "src/b.txt");
    EXPECT_EQ(parts(listed[1], "Partial")["visible"], false);
    EXPECT_EQ(parts(listed[1], "Move")["accessibleName"], "Unstage b.txt");
    EXPECT_EQ(parts(listed[1], "Discard")["visible"], false);

    EXPECT_EQ(listed[2]["text"], "Add the feature");
    EXPECT_EQ(parts(listed[2], "Subject")["text"], "Add the feature");
    EXPECT_EQ(parts(listed[2], "Pushed")["visible"], false);

    EXPECT_EQ(listed[3]["text"], "a.txt");
    EXPECT_EQ(listed[4]["text"], "src/b.txt");
    EXPECT_EQ(parts(listed[3], "Move")["accessibleName"], "Unstage a.txt");
    EXPECT_EQ(repository.Git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--name-only")}), QStringLiteral("a.txt\nsrc/b.txt"));

    // "&& Push" shows one ampersand; without an upstream the push button publishes.
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]["name"], "CommitAndPushButton");
    EXPECT_EQ(buttons[0]["text"], "& Push");
    EXPECT_EQ(buttons[1]["text"], "Publish");

    QFile copied(clipboard);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("/velmor-review --local"));
}

} // namespace
} // namespace velmor
