// The KDE look's menu bar through `velmor-probe ui --window … --look kde`: the real window
// over a clone, and over the fake service's pull request under a real service's id.
#include "common/HostedFeatureClone.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Feeds the probe short scripts of menu commands and compares the lines it prints with the
// expected ones. A test may first call Serve, which leaves a service.json in the temporary data
// folder; Run finds that file there and hands it to the probe as the fake provider, so without
// Serve the window opens on the clone's local changes. MenuLines then picks one menu out of the
// output. The clone and the data folder belong to the fixture, which googletest builds anew for
// each test, so a served file does not reach the next test.
class KdeMenusProbe : public testing::Test
{
protected:
    // Writes the fake service: pull request 7 on the clone's base, served under `id` with
    // the votes of that service.
    void Serve(const char* id, const char* voteChoices)
    {
        // Opening with WriteOnly truncates the file, so a second call within one test replaces the
        // service of the first. The file is closed, and with that flushed, when it goes out of
        // scope at the end of the method, before the probe is started.
        QFile file(m_data.filePath(QStringLiteral("service.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One call of arg fills the places by their number, not by where they stand: %4 comes
        // second in the text but takes the last argument. %3 is used twice, so the merge base is
        // the target commit itself. voteChoices is pasted between the brackets as it is and has to
        // be a comma-separated list of quoted JSON strings.
        file.write(QStringLiteral(R"({"id": "%1", "capabilities": {"votes": true, "voteChoices": [%4]},
            "me": {"id": "ann", "displayName": "Ann Lee"},
            "pullRequests": [{"number": 7, "title": "Longer a", "sourceBranch": "feature",
              "iterations": [{"sourceCommit": "%2", "targetCommit": "%3", "mergeBaseCommit": "%3"}]}]})")
                       .arg(QString::fromLatin1(id), m_hosted.Head, m_hosted.Base, QString::fromLatin1(voteChoices))
                       .toUtf8());
    }

    // What stands before the "--" is for the probe, what follows is for Velmor: the clone by -C
    // and then velmorArguments, such as "pr 7".
    test::ProbeResult Run(const QByteArray& script, const QStringList& velmorArguments)
    {
        QStringList arguments{QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--look"), QStringLiteral("kde"),
                              QStringLiteral("--data"), m_data.path()};
        if (QFile::exists(m_data.filePath(QStringLiteral("service.json"))))
            arguments << QStringLiteral("--fake-provider") << m_data.filePath(QStringLiteral("service.json"));
        const test::ProbeResult result = test::RunProbe(arguments + QStringList{QStringLiteral("--"), QStringLiteral("-C"), m_hosted.Clone} + velmorArguments, script);
        // Any error text fails the test here, so a script that is meant to fail has to call
        // RunProbe itself, as the test of a missing item does.
        EXPECT_EQ(result.Error, QString());
        return result;
    }

    // The printed lines of one menu.
    static QStringList MenuLines(const test::ProbeResult& result, const QString& menu)
    {
        QStringList lines;
        // The closing quote after the name is part of the prefix, so a menu whose name merely
        // begins with the same letters is left out. The menu's own line, its items and its
        // separators start this way and are kept in printed order.
        for (const QString& line : QString::fromUtf8(result.Output).split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("{\"menu\":\"%1\"").arg(menu)))
                lines << line;
        return lines;
    }

    const test::HostedFeatureClone m_hosted;
    QTemporaryDir m_data;
};

TEST_F(KdeMenusProbe, ListsTheMenusWithTheirItemsGesturesAndSeparatorsInOrder)
{
    const test::ProbeResult result = Run("menus\n", {});
    const QStringList expected = {
        R"({"menu":"File","enabled":true})",
        R"({"menu":"File","text":"New Tab","shortcut":"Ctrl+T","enabled":true,"visible":true})",
        R"({"menu":"File","text":"Reopen Closed Tab","shortcut":"Ctrl+Shift+T","enabled":true,"visible":true})",
        R"({"menu":"File","separator":true})",
        R"({"menu":"File","text":"Refresh","shortcut":null,"enabled":true,"visible":true})",
        R"({"menu":"View","enabled":true})",
        R"({"menu":"View","text":"Side by Side or Inline","shortcut":null,"enabled":true,"visible":true})",
        R"({"menu":"View","text":"Ignore Whitespace","shortcut":null,"enabled":true,"visible":true})",
        R"({"menu":"View","text":"Collapse Unchanged Regions","shortcut":null,"enabled":true,"visible":true})",
        R"({"menu":"Go","enabled":true})",
        R"({"menu":"Go","text":"Inbox","shortcut":null,"enabled":true,"visible":true})",
        R"({"menu":"Go","text":"Diff","shortcut":null,"enabled":true,"visible":true})",
        R"({"menu":"Go","separator":true})",
        R"({"menu":"Go","text":"Next Change","shortcut":null,"enabled":true,"visible":true})",
        R"({"menu":"Go","text":"Previous Change","shortcut":null,"enabled":true,"visible":true})",
        R"({"menu":"Go","separator":true})",
        R"({"menu":"Go","text":"Next File","shortcut":null,"enabled":true,"visible":true})",
        R"({"menu":"Go","text":"Previous File","shortcut":null,"enabled":true,"visible":true})",
        // Local changes have no pull request: the menu is disabled, and its items show as
        // they do when the service's offer cannot be read.
        R"({"menu":"Review","enabled":false})",
        R"({"menu":"Review","text":"Mark File Viewed","shortcut":null,"enabled":true,"visible":true})",
        R"({"menu":"Review","separator":true})",
        R"({"menu":"Review","text":"Approve","shortcut":null,"enabled":true,"visible":true})",
        R"({"menu":"Review","text":"Approve with Suggestions","shortcut":null,"enabled":true,"visible":true})",
        R"({"menu":"Review","text":"Wait for Author","shortcut":null,"enabled":true,"visible":true})",
        R"({"menu":"Review","text":"Reject","shortcut":null,"enabled":true,"visible":true})",
        R"({"menu":"Settings","enabled":true})",
        R"({"menu":"Settings","text":"Configure Velmor…","shortcut":"Ctrl+,","enabled":true,"visible":true})",
        R"({"menu":"Help","enabled":true})",
        R"({"menu":"Help","text":"Check for Updates…","shortcut":null,"enabled":true,"visible":true})",
        R"({"menu":"Help","separator":true})",
        R"({"menu":"Help","text":"About Velmor","shortcut":null,"enabled":true,"visible":true})",
    };
    // trimmed() drops a final newline, which would otherwise give split an empty last entry. The
    // whole list is compared, so an added, lost or moved item fails the test as well as a changed
    // text.
    EXPECT_EQ(QString::fromUtf8(result.Output).trimmed().split(QLatin1Char('\n')), expected);
}

TEST_F(KdeMenusProbe, TheReviewMenuOffersTheVotesOfTheService)
{
    struct Case
    {
        const char* Id;
        const char* VoteChoices;
        QStringList Review;
    };
    // The item for WaitingForAuthor takes its wording from the service: "Request changes" under
    // github, "Wait for author" under azure-devops. github is served without Rejected, and its
    // Reject item is still printed, with enabled and visible both false.
    const Case cases[] = {
        {"github", R"("Approved", "ApprovedWithSuggestions", "WaitingForAuthor")",
         {R"({"menu":"Review","enabled":true})", R"({"menu":"Review","text":"Mark File Viewed","shortcut":null,"enabled":true,"visible":true})",
          R"({"menu":"Review","separator":true})", R"({"menu":"Review","text":"Approve","shortcut":null,"enabled":true,"visible":true})",
          R"({"menu":"Review","text":"Approve with Suggestions","shortcut":null,"enabled":true,"visible":true})",
          R"({"menu":"Review","text":"Request changes","shortcut":null,"enabled":true,"visible":true})",
          R"({"menu":"Review","text":"Reject","shortcut":null,"enabled":false,"visible":false})"}},
        {"azure-devops", R"("Approved", "ApprovedWithSuggestions", "WaitingForAuthor", "Rejected")",
         {R"({"menu":"Review","enabled":true})", R"({"menu":"Review","text":"Mark File Viewed","shortcut":null,"enabled":true,"visible":true})",
          R"({"menu":"Review","separator":true})", R"({"menu":"Review","text":"Approve","shortcut":null,"enabled":true,"visible":true})",
          R"({"menu":"Review","text":"Approve with Suggestions","shortcut":null,"enabled":true,"visible":true})",
          R"({"menu":"Review","text":"Wait for author","shortcut":null,"enabled":true,"visible":true})",
          R"({"menu":"Review","text":"Reject","shortcut":null,"enabled":true,"visible":true})"}},
    };
    for (const Case& c : cases) {
        Serve(c.Id, c.VoteChoices);
        const test::ProbeResult result = Run("menus\n", {QStringLiteral("pr"), QStringLiteral("7")});
        EXPECT_EQ(MenuLines(result, QStringLiteral("Review")), c.Review) << c.Id;
    }
}

TEST_F(KdeMenusProbe, TriggersAnItemByItsTextsAndRefusesOneThatIsNotThere)
{
    // An item is addressed as Menu/Text, with the text that the menus command prints for it.
    const test::ProbeResult result = Run("trigger Go/Inbox\nget IsInboxShown\n", {});
    EXPECT_TRUE(result.Output.contains("IsInboxShown = true")) << result.Output.toStdString();
    const test::ProbeResult missing = test::RunProbe(
        {QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--look"), QStringLiteral("kde"), QStringLiteral("--data"), m_data.path(),
         QStringLiteral("--"), QStringLiteral("-C"), m_hosted.Clone},
        "trigger Go/Nowhere\n");
    EXPECT_EQ(missing.Error.trimmed(), QStringLiteral("There is no menu item Go/Nowhere."));
    EXPECT_EQ(missing.ExitCode, 1);
}

// The probe's window has no update service: the check fails at once, and the banner, not
// the settings, says so.
TEST_F(KdeMenusProbe, CheckForUpdatesWithNowhereToLookFailsAtOnceInTheBanner)
{
    const test::ProbeResult result =
        Run("trigger Help/Check for Updates…\nget Updates.State\nget Updates.BannerText\nget IsSettingsShown\ndump UpdateBanner\n", {});
    const QStringList lines = QString::fromUtf8(result.Output).trimmed().split(QLatin1Char('\n'));
    // This is an ASSERT because lines[3] is read below. The trigger leaves no line of its own: the
    // three get lines come first, and the dump starts at index 3. The dump may run to further
    // lines, hence at least four.
    ASSERT_GE(lines.size(), 4) << result.Output.toStdString();
    EXPECT_EQ(lines.mid(0, 3), (QStringList{QStringLiteral("Updates.State = Failed"),
                                            QStringLiteral("Updates.BannerText = \"Couldn't check for updates. This copy of Velmor has "
                                                           "nowhere to look for updates.\""),
                                            QStringLiteral("IsSettingsShown = false")}));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral(R"({"name":"UpdateBanner",)"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains(QStringLiteral(R"("visible":true)"))) << lines[3].toStdString();
}

} // namespace
} // namespace velmor
