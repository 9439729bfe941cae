/*
 * Exercises the probe program's settings commands from outside, by its exit code, its two output
 * streams and the bytes it leaves in settings.json. The fixture gives each of its tests a folder
 * of its own, and Run puts the command and that folder ahead of the test's arguments. Expected
 * records are built in this process and turned to text by the application's own serializers, so
 * output is compared byte for byte. The last test leaves Run aside and starts shell loops, so that
 * separate processes compete for one file.
 */
#include "App/Settings/JsonSettingsStore.h"
#include "App/Settings/SettingsJsonContext.h"

#include "common/Printers.h"
#include "common/ProbeRun.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

class SettingsProbeCommandsTest : public testing::Test
{
protected:
    QString Folder() const { return m_folder.path(); }
    QString FilePath() const { return m_folder.filePath(QStringLiteral("settings.json")); }
    // Gives the marker "<missing>" when the file cannot be opened, so a failed comparison tells an
    // absent file from an empty one.
    QByteArray FileBytes() const
    {
        QFile file(FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper,
    // not the calling test. The QFile closes at the end of the scope, so the content is on disk
    // before a probe starts.
    void WriteFile(const QByteArray& content) const
    {
        QFile file(FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The result of Run("settings-get", {}) is the command line settings-get --dir <folder>;
    // further arguments follow the folder.
    test::ProbeResult Run(const QString& command, QStringList arguments) const
    {
        return test::RunProbe(QStringList{command, QStringLiteral("--dir"), Folder()} + arguments);
    }

    // The folder is deleted with the fixture, and gtest builds a new fixture for each test, so no
    // settings carry over.
    QTemporaryDir m_folder;
};

TEST_F(SettingsProbeCommandsTest, AnUpdatePrintsTheRecordItMadeAndSettingsGetPrintsItAsStored)
{
    // No file exists yet. That is an answer, not a failure: the text null and exit code 0.
    const test::ProbeResult missing = Run(QStringLiteral("settings-get"), {});
    EXPECT_EQ(missing.ExitCode, 0);
    EXPECT_EQ(missing.Output, "null\n");

    // The part after "=" is JSON, so a string carries its own quotes while the number 14 stands
    // bare. The host given to --add-host is plain text.
    const test::ProbeResult update = Run(QStringLiteral("settings-update"),
                                         {QStringLiteral("--set"), QStringLiteral("layout=\"unified\""),
                                          QStringLiteral("--set"), QStringLiteral("codeFontSize=14"),
                                          QStringLiteral("--append"), QStringLiteral("pinnedRecents=\"/src/é\""),
                                          QStringLiteral("--add-account"),
                                          QStringLiteral(R"({"providerId": "github", "host": "github.com", "organization": "orbesk", "projects": ["velmor"]})"),
                                          QStringLiteral("--add-host"), QStringLiteral("ghe.contoso.com")});
    ASSERT_EQ(update.ExitCode, 0) << update.Error.toStdString();

    // Starts from the defaults because the folder held no file; members the command did not name
    // must therefore print with their default values.
    AppSettings expected;
    expected.Layout = DiffLayout::Unified;
    expected.CodeFontSize = 14;
    expected.PinnedRecents = {QStringLiteral("/src/é")};
    expected.Accounts = {{QStringLiteral("github"), QStringLiteral("github.com"), QStringLiteral("orbesk"), {QStringLiteral("velmor")}}};
    expected.GitHubEnterpriseHosts = {QStringLiteral("ghe.contoso.com")};
    // The update returns the record its change made, version 0; the file holds version 1.
    EXPECT_EQ(update.Output, SettingsJsonContext::Serialize(expected) + '\n');
    // The same record now goes through the store's serializer, and the last check ties the output
    // to the file itself: its bytes plus one newline.
    const test::ProbeResult get = Run(QStringLiteral("settings-get"), {});
    EXPECT_EQ(get.Output, JsonSettingsStore::Serialize(expected) + '\n');
    EXPECT_EQ(FileBytes() + '\n', get.Output);
}

TEST_F(SettingsProbeCommandsTest, AValueTheReaderRefusesFailsWithItsSentenceAndLeavesTheFileAlone)
{
    // Comparing this one-line text byte for byte also catches a rewrite that keeps the meaning but
    // changes the spacing.
    WriteFile(R"({"theme": "Dark"})");
    struct Row
    {
        QStringList arguments;
        QString error;
    };
    // Each row is refused for a different reason: an unknown enum name, a number one above the
    // largest 32-bit value, a key in the wrong case, an append to a single value, and text that is
    // not JSON.
    const Row rows[] = {
        {{QStringLiteral("--set"), QStringLiteral("layout=\"Inline\"")},
         QStringLiteral("The settings value \"layout\" must be one of SideBySide, Unified, or its number.\n")},
        {{QStringLiteral("--set"), QStringLiteral("inboxRefreshMinutes=2147483648")},
         QStringLiteral("The settings value \"inboxRefreshMinutes\" must be a whole number from -2147483648 to 2147483647.\n")},
        {{QStringLiteral("--set"), QStringLiteral("Layout=1")}, QStringLiteral("There is no setting stored under the key \"Layout\".\n")},
        {{QStringLiteral("--append"), QStringLiteral("theme=\"Dark\"")}, QStringLiteral("The setting \"theme\" is not a list.\n")},
        {{QStringLiteral("--set"), QStringLiteral("theme={")}, QStringLiteral("The value given for theme is not valid JSON.\n")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        const test::ProbeResult update = Run(QStringLiteral("settings-update"), row.arguments);
        EXPECT_EQ(update.ExitCode, 1);
        EXPECT_EQ(update.Error, row.error);
        // Checked after each row, since the rows share one file and the next one relies on finding
        // it unchanged.
        EXPECT_EQ(FileBytes(), R"({"theme": "Dark"})");
    }
}

TEST_F(SettingsProbeCommandsTest, AnUpdateOfANewerFileSaysItWasNotWritten)
{
    WriteFile(R"({"version": 3, "theme": "Dark"})");
    const test::ProbeResult update = Run(QStringLiteral("settings-update"), {QStringLiteral("--set"), QStringLiteral("theme=\"Light\"")});
    EXPECT_EQ(update.ExitCode, 1);
    // A logged warning may come first; the failure is the last line.
    EXPECT_TRUE(update.Error.endsWith(QStringLiteral("\nsettings.json was not written.\n")) || update.Error == QStringLiteral("settings.json was not written.\n"))
        << update.Error.toStdString();
    // The change was made to the record in memory and printed; only the write was refused, so the
    // output says Light while the file still says Dark.
    EXPECT_TRUE(update.Output.contains("\"theme\": \"Light\"")) << update.Output.toStdString();
    EXPECT_EQ(FileBytes(), R"({"version": 3, "theme": "Dark"})");
}

TEST(AccountUrlProbeCommandTest, PrintsTheEncodedAddressOrNull)
{
    EXPECT_EQ(test::RunProbe({QStringLiteral("account-url"), QStringLiteral(" dev.azure.com/Contoso/My Project ")}).Output,
              "https://dev.azure.com/Contoso/My%20Project\n");
    EXPECT_EQ(test::RunProbe({QStringLiteral("account-url"), QStringLiteral("ghe contoso.com")}).Output, "null\n");
}

// An update reads the file, changes the record and writes it back. If two of them overlapped, the
// later write would drop the earlier change, which the final counts would show.
TEST_F(SettingsProbeCommandsTest, FourProcessesReplacingMembersAndAppendingToAListLoseNothing)
{
    constexpr int processes = 4;
    constexpr int rounds = 25;
    // Each process owns one member, which it sets to 1, 2, … 25, and appends its own
    // entries to one shared list; every run of the probe is one update.
    const char* const ownMembers[processes] = {"inboxRefreshMinutes", "largeFileLines", "largeFileBytes", "codeFontSize"};
    // After -c and the script, the first argument "sh" becomes $0, so the probe path is $1. The
    // first failing update ends the loop with exit code 1. Standard output is thrown away but
    // errors are kept for the parent to read. For p0 and round 1 the appended argument is
    // pinnedRecents="p0-1".
    const QString script = QStringLiteral(
        "probe=\"$1\"; dir=\"$2\"; key=\"$3\"; name=\"$4\"; rounds=\"$5\"; i=1\n"
        "while [ \"$i\" -le \"$rounds\" ]; do\n"
        "  \"$probe\" settings-update --dir \"$dir\" --set \"$key=$i\" > /dev/null || exit 1\n"
        "  \"$probe\" settings-update --dir \"$dir\" --append \"pinnedRecents=\\\"$name-$i\\\"\" > /dev/null || exit 1\n"
        "  i=$((i + 1))\n"
        "done\n");
    // QProcess can be neither copied nor moved, so the vector holds pointers. All the children
    // start before the first wait, which lets their updates overlap.
    std::vector<std::unique_ptr<QProcess>> children;
    for (int p = 0; p < processes; ++p) {
        children.push_back(std::make_unique<QProcess>());
        children.back()->start(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), QStringLiteral(VELMOR_PROBE_PATH),
                                                      Folder(), QLatin1String(ownMembers[p]), QStringLiteral("p%1").arg(p),
                                                      QString::number(rounds)});
    }
    for (const auto& child : children) {
        // The limit is in milliseconds: eight minutes for each wait.
        ASSERT_TRUE(child->waitForFinished(480'000));
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child->exitCode(), 0);
        // No update went ahead without the lock file, and none failed.
        EXPECT_EQ(child->readAllStandardError(), QByteArray());
    }

    const std::optional<AppSettings> stored = JsonSettingsStore(Folder()).File().Read();
    ASSERT_TRUE(stored);
    // Only one process sets each member, in rising order, so the last value is 25. A lower one
    // would mean that another process wrote back an older record.
    EXPECT_EQ(stored->InboxRefreshMinutes, rounds);
    EXPECT_EQ(stored->LargeFileLines, rounds);
    EXPECT_EQ(stored->LargeFileBytes, rounds);
    EXPECT_EQ(stored->CodeFontSize, rounds);
    // 4 processes times 25 rounds make 100 entries; a lost or doubled one changes the size.
    ASSERT_EQ(stored->PinnedRecents.size(), processes * rounds);
    for (int p = 0; p < processes; ++p) {
        // Each process's entries are all there, in the order it appended them.
        QStringList own;
        // Entries of different processes may interleave freely, so the list is filtered by prefix,
        // such as "p2-", before the order is compared.
        for (const QString& entry : stored->PinnedRecents) {
            if (entry.startsWith(QStringLiteral("p%1-").arg(p)))
                own.append(entry);
        }
        QStringList expected;
        for (int i = 1; i <= rounds; ++i)
            expected.append(QStringLiteral("p%1-%2").arg(p).arg(i));
        EXPECT_EQ(own, expected);
    }
}

} // namespace
} // namespace velmor
