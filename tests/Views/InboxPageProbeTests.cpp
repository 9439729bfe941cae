// `velmor-probe ui --inbox`: the inbox page over the inbox model of stored settings and fake
// services, driven through the real executable while the test changes a service's file.
#include "Foundation/Json.h"
#include "common/Fixtures.h"
#include "common/Printers.h"
#include "common/RunningProbe.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Two accounts: "octo" of the fake service lists two pull requests of today and one of
// last month, "acme" (under the id "azure-devops") one of today.
class InboxPageProbe : public testing::Test
{
protected:
    InboxPageProbe()
    {
        test::WriteTemporaryFile(m_data, QStringLiteral("settings.json"), QByteArrayLiteral(R"({"accounts": [
            {"providerId": "fake", "host": "fake.test", "organization": "octo"},
            {"providerId": "azure-devops", "host": "fake.test", "organization": "acme"}]})"));
        WriteFake(QStringLiteral(R"(
              {"organization": "octo", "name": "web", "number": 3, "title": "<b>Faster</b> pages", "createdAt": "2026-03-10T09:00:00Z"},
              {"organization": "octo", "name": "web", "number": 4, "title": "Lighter pages", "createdAt": "2026-03-10T08:00:00Z"},
              {"organization": "octo", "name": "api", "number": 5, "title": "Old change", "createdAt": "2026-02-01T09:00:00Z"})"));
        test::WriteTemporaryFile(m_data, QStringLiteral("azure.json"), QByteArrayLiteral(R"({"pullRequests": [
            {"organization": "acme", "name": "tools", "number": 9, "title": "Tidy", "createdAt": "2026-03-10T11:00:00Z"}]})"));
    }

    // Takes the objects separated by commas, without the brackets around them. They become the
    // service's whole list, so a pull request left out of a later call is gone at the next
    // refresh.
    void WriteFake(const QString& pullRequests)
    {
        test::WriteTemporaryFile(m_data, QStringLiteral("fake.json"), QStringLiteral(R"({"pullRequests": [%1]})").arg(pullRequests).toUtf8());
    }

    // The clock is fixed at noon of 10 March 2026, so the grouping by day does not change with the
    // real date. The settings are found through the data directory; each service's file is named
    // on its own, the second with its provider id in front.
    QStringList Arguments() const
    {
        return {QStringLiteral("ui"), QStringLiteral("--now"), QStringLiteral("2026-03-10T12:00:00Z"), QStringLiteral("--inbox"),
                QStringLiteral("--data"), m_data.path(), QStringLiteral("--fake-provider"), m_data.filePath(QStringLiteral("fake.json")),
                QStringLiteral("--fake-provider"), QStringLiteral("azure-devops=") + m_data.filePath(QStringLiteral("azure.json"))};
    }

    QTemporaryDir m_data;
};

// The dump lines printed since `from`, as JSON, with the lines of `get` left out.
std::vector<Json> DumpLines(const QByteArray& output, qsizetype from)
{
    // `from` is a byte offset into all output so far. Dumps are printed as JSON objects, one to a
    // line, so the leading brace tells them from a line such as ShownOfTotal = "4 of 4".
    std::vector<Json> lines;
    for (const QByteArray& line : output.mid(from).split('\n')) {
        if (line.startsWith('{'))
            lines.push_back(Json::parse(line.toStdString()));
    }
    return lines;
}

TEST_F(InboxPageProbe, ShowsTheRowsMovesTheFocusWithTheKeysAndKeepsItThroughARefreshThatRereadsTheService)
{
    test::RunningProbe probe(Arguments());
    ASSERT_TRUE(probe.Started());
    // Prints six JSON lines: three dumps, then one for each focus command. With nothing focused,
    // Down goes to the first row, End to the last, and Up to the one before it.
    probe.Write("run RefreshNowCommand\n"
                "dump InboxEntry:0/ProviderBadge\ndump InboxEntry:1/RowTitle\ndump InboxView/RefreshButton\n"
                "unfocus\nkey Down\nfocus\nkey End\nfocus\nkey Up\nfocus\nget ShownOfTotal\n");
    // The get command comes last, so once its line is there the answers to the commands before it
    // are complete.
    ASSERT_TRUE(probe.WaitForLine("ShownOfTotal = \"4 of 4\"")) << probe.Output().toStdString();
    std::vector<Json> lines = DumpLines(probe.Output(), 0);
    ASSERT_EQ(lines.size(), 6u) << probe.Output().toStdString();
    // Rows run from the newest to the oldest across both accounts: #9 at 11:00, #3 at 09:00, #4 at
    // 08:00, then #5 of February. Entry 0 is therefore the azure-devops one.
    EXPECT_EQ(lines[0]["text"], "AZ");
    // The title comes back with its tags as typed, not read as markup.
    EXPECT_EQ(lines[1]["text"], "<b>Faster</b> pages");
    EXPECT_EQ(lines[2]["accessibleName"], "Refresh");
    const struct
    {
        const char* Title;
        const char* Address;
    } focused[] = {
        {"Tidy", "https://fake.test/acme/tools/pull/9"},
        {"Old change", "https://fake.test/octo/api/pull/5"},
        {"Lighter pages", "https://fake.test/octo/web/pull/4"},
    };
    // The focus lines follow the three dumps, so they start at index 3.
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(lines[3 + index]["name"], "InboxRow") << index;
        EXPECT_EQ(lines[3 + index]["toolTip"], focused[index].Address) << index;
    }

    // The service's file changes: #4 is gone, #3 is older; the focus goes to the first row,
    // then follows #3 to its new place.
    WriteFake(QStringLiteral(R"(
        {"organization": "octo", "name": "web", "number": 3, "title": "<b>Faster</b> pages", "createdAt": "2026-03-08T09:00:00Z"},
        {"organization": "octo", "name": "api", "number": 5, "title": "Old change", "createdAt": "2026-02-01T09:00:00Z"})"));
    // Taken before the commands are written, so that DumpLines skips the first round's answers.
    qsizetype from = probe.Output().size();
    probe.Write("run RefreshNowCommand\nfocus\nkey Down\nfocus\nget ShownOfTotal\n");
    ASSERT_TRUE(probe.WaitForLine("ShownOfTotal = \"3 of 3\"")) << probe.Output().toStdString();
    lines = DumpLines(probe.Output(), from);
    ASSERT_EQ(lines.size(), 2u) << probe.Output().toStdString();
    // The focus was on #4, which the service no longer lists.
    EXPECT_EQ(lines[0]["toolTip"], "https://fake.test/acme/tools/pull/9");
    // Dated 8 March, #3 is still newer than #5 and comes second.
    EXPECT_EQ(lines[1]["toolTip"], "https://fake.test/octo/web/pull/3");

    // The focus is on #3 at this point. Its new date of 8 January is older than #5's 1 February,
    // so the refresh moves it from second to last place.
    WriteFake(QStringLiteral(R"(
        {"organization": "octo", "name": "web", "number": 3, "title": "<b>Faster</b> pages", "createdAt": "2026-01-08T09:00:00Z"},
        {"organization": "octo", "name": "api", "number": 5, "title": "Old change", "createdAt": "2026-02-01T09:00:00Z"})"));
    from = probe.Output().size();
    probe.Write("run RefreshNowCommand\nfocus\nkey Up\nfocus\nget ShownOfTotal\n");
    // The round before already printed this same line, so the wait is for its second occurrence;
    // waiting for one would return before the new answers are there.
    ASSERT_TRUE(probe.WaitForLine("ShownOfTotal = \"3 of 3\"", 2)) << probe.Output().toStdString();
    lines = DumpLines(probe.Output(), from);
    ASSERT_EQ(lines.size(), 2u) << probe.Output().toStdString();
    EXPECT_EQ(lines[0]["toolTip"], "https://fake.test/octo/web/pull/3") << "now the last row";
    // Up from the last row reaches #5, now in the middle, which shows that the focus moved along
    // with #3 and was not merely reported there.
    EXPECT_EQ(lines[1]["toolTip"], "https://fake.test/octo/api/pull/5");
}

} // namespace
} // namespace velmor
