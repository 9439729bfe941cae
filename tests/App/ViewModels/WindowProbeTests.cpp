// `velmor-probe vm --window`: the main window's model driven through the real executable.
#include "App/Merging/MergeToolFolder.h"
#include "App/Agents/SuggestionDeliveryReply.h"
#include "common/Fixtures.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/RunningProbe.h"
#include "common/TestRepository.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Gives each test its own repository with one commit and one uncommitted line, and an empty data
// folder. The tests feed the probe a script with one command per line and compare what it prints,
// its error text and its exit code.
class WindowProbe : public testing::Test
{
protected:
    WindowProbe()
    {
        m_repository.WriteFile(QStringLiteral("a.txt"), "a\n");
        m_repository.Commit(QStringLiteral("first"));
        // Left uncommitted on purpose: the added second line is the change that the diff shows and
        // that the staging test picks.
        m_repository.WriteFile(QStringLiteral("a.txt"), "a\nmore\n");
    }

    // The arguments before the double dash belong to the probe, those after it are the window's
    // own command line. The temporary data folder keeps a run from sharing stored data with other
    // tests.
    test::ProbeResult Run(const QByteArray& script, const QStringList& velmorArguments)
    {
        QStringList arguments{QStringLiteral("vm"), QStringLiteral("--window"), QStringLiteral("--data"), m_data.path(), QStringLiteral("--")};
        return test::RunProbe(arguments + velmorArguments, script);
    }

    test::TestRepository m_repository;
    QTemporaryDir m_data;
};

TEST_F(WindowProbe, ClosesTheCloneAndOpensItAgainFromTheStartPage)
{
    // Each get prints one line, while the other commands here print nothing when they succeed, so
    // the output has nine lines. Closing the only tab leaves a start page, and opening the folder
    // from there takes over that tab, which is why the count is still 1 afterwards.
    const QByteArray script = "get Documents.Count\nget ActiveDocument.TabLabel\nget IsDiffShown\nget ActiveDocument.DiffPath\n"
                              "close-tab 0\nget ActiveDocument.TabLabel\nget IsStartPageShown\n"
                              "open-folder " + m_repository.Path().toUtf8() + "\nget Documents.Count\nget ActiveDocument.TabLabel\n"
                              "activate 0\nget IsDiffShown\n";
    const test::ProbeResult result = Run(script, {QStringLiteral("-C"), m_repository.Path()});
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("Documents.Count = 1\nActiveDocument.TabLabel = \"repo\"\nIsDiffShown = true\nActiveDocument.DiffPath = \"a.txt\"\n"
                             "ActiveDocument.TabLabel = \"New Tab\"\nIsStartPageShown = true\n"
                             "Documents.Count = 1\nActiveDocument.TabLabel = \"repo\"\nIsDiffShown = true\n"));
    EXPECT_EQ(result.ExitCode, 0);
}

TEST_F(WindowProbe, AFolderThatFailsFromTheStartPageShowsThereAndANamedOneIsTheLaunchError)
{
    const QString plain = m_repository.CreateFolder(QStringLiteral("plain"));
    // The two failures end in different places. The folder named at launch exists but is no
    // working tree and gives the launch error; the one opened later does not exist and gives the
    // start page's error message.
    const QByteArray script = "get ActiveDocument.StartPage.LaunchError\nopen-folder " + plain.toUtf8() + "/none\n"
                              "get ActiveDocument.StartPage.ErrorMessage\nactivate 3\n";
    const test::ProbeResult result = Run(script, {QStringLiteral("-C"), plain});
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("ActiveDocument.StartPage.LaunchError = \"%1 is not inside a git working tree.\"\n"
                             "ActiveDocument.StartPage.ErrorMessage = \"%1/none does not exist.\"\n")
                  .arg(plain));
    // Activating a tab that does not exist makes the probe report it and exit with 1. The lines
    // printed before it remain in the output.
    EXPECT_EQ(result.Error, QStringLiteral("There is no tab 3.\n"));
    EXPECT_EQ(result.ExitCode, 1);
}

TEST_F(WindowProbe, StagesPickedLinesOfTheActiveDocument)
{
    // Lines are counted from zero, so right=1 is the second line of the new side, the added one.
    // The last command names an unknown action, which checks the usage message after the real
    // staging is done.
    const test::ProbeResult result = Run("get ActiveDocument.StagingMode\nstage Stage right=1\nget ActiveDocument.Files.Count\n"
                                         "get ActiveDocument.DiffMessage\nstage Keep\n",
                                         {QStringLiteral("-C"), m_repository.Path()});
    // The document lists unstaged changes, so once its only changed line is staged the list is
    // empty and the diff has nothing to show.
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("ActiveDocument.StagingMode = Unstaged\nActiveDocument.Files.Count = 0\nActiveDocument.DiffMessage = \"No changes.\"\n"));
    EXPECT_EQ(result.Error, QStringLiteral("stage takes Stage, Unstage or Discard, then left=I,J and right=K.\n"));
    // Asks git itself, independently of the model: one line added and none removed in the index.
    EXPECT_EQ(m_repository.Git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--numstat")}),
              QStringLiteral("1\t0\ta.txt"));
}

TEST_F(WindowProbe, AMergeToolMergePrintsTheExitRequest)
{
    test::MergeToolFolder files;
    // Both sides change the same line of the base, so there is a real conflict to show.
    const MergeTarget target = files.Target(QByteArray("a\n"), QByteArray("x\n"), QByteArray("y\n"));
    const test::ProbeResult result = Run("get IsMergeShown\nrun ActiveDocument.Merge.AbortCommand\n",
                                         {QStringLiteral("merge"), *target.BasePath, *target.LocalPath, *target.RemotePath, *target.MergedPath});
    EXPECT_EQ(result.Error, QString());
    // Aborting asks for exit code 1, the non-zero result by which a merge tool says that the merge
    // was not completed. The probe prints the request as a line.
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("IsMergeShown = true\nExitRequested 1\n"));
}

// The window started by `vm --window` takes deliveries on its own pipe while a script line
// runs its event loop; `suggest`'s side is the probe's `instance-list` and `pipe-send`.
TEST_F(WindowProbe, AnAgentFindsTheWindowByItsReviewAndReachesItsPipe)
{
    // Started as a running process and not through Run, because its pipe has to be open while
    // other probes look for it and send to it.
    test::RunningProbe window({QStringLiteral("vm"), QStringLiteral("--window"), QStringLiteral("--data"), m_data.path(), QStringLiteral("--"),
                               QStringLiteral("-C"), m_repository.Path()});
    window.Write("get ActiveDocument.ReviewKey\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Output().contains('\n'); }, 30'000));
    const QByteArray line = window.Output().trimmed();
    // The line has the form name = "key". The text after the first quote is taken and the closing
    // quote cut off, which works only because the line break was trimmed before.
    const QString key = QString::fromUtf8(line.mid(line.indexOf('"') + 1).chopped(1));
    ASSERT_TRUE(key.startsWith(QStringLiteral("local|"))) << line.constData();

    // A second process looks the window up by its review key in the same data folder, as an agent
    // would, and prints the name of its pipe.
    const test::ProbeResult listed = test::RunProbe({QStringLiteral("instance-list"), QStringLiteral("--dir"), m_data.path(), key});
    const QString pipe = QString::fromUtf8(listed.Output.trimmed());
    ASSERT_TRUE(pipe.startsWith(QStringLiteral("velmor-"))) << listed.Output.constData() << listed.Error.toStdString();

    // A review no tab shows: the window answers that it does not show it.
    test::RunningProbe sending({QStringLiteral("pipe-send"), QStringLiteral("--dir"), m_data.path(), pipe,
                                test::FixturesFolder() + QStringLiteral("/Agents/delivery.json")});
    // The sender waits for a reply that the window can give only while a script line runs its
    // event loop. So each turn sends another settle and waits for its own line: in turn 3 that is
    // the third count printed. The limit of 100 turns keeps a lost reply from hanging the test.
    for (int turn = 1; turn <= 100 && !sending.WaitForExit(0); ++turn) {
        window.Write("settle\nget Documents.Count\n");
        ASSERT_TRUE(window.WaitForLine("Documents.Count = 1", turn));
    }
    ASSERT_TRUE(sending.WaitForExit());
    EXPECT_EQ(sending.Output(), SuggestionDeliveryReply::NotShown().ToString().toUtf8() + '\n');
}

// Crash reports left in the data folder are offered when asked for: "don't
// send" deletes them, a prompt closed without an answer keeps them for the next start.
TEST_F(WindowProbe, OffersStoredCrashReportsAndKeepsOrDeletesThemAsAnswered)
{
    struct Case
    {
        // Inserted into the script as it stands, so a string needs its own quotes, while null
        // stands for a prompt closed without an answer.
        const char* Answer;
        int PendingAfter;
    };
    for (const Case entry : {Case{"null", 1}, Case{"\"DontSend\"", 0}}) {
        SCOPED_TRACE(entry.Answer);
        // Each case gets its own folder, because it has to start with exactly one report and the
        // first case leaves its report behind.
        QTemporaryDir data;
        const QStringList dir{QStringLiteral("--dir"), data.path()};
        test::RunProbe(QStringList{QStringLiteral("crash-throw")} + dir + QStringList{QStringLiteral("boom")});
        // One line is printed for each pending report, so counting line breaks counts the reports.
        ASSERT_EQ(test::RunProbe(QStringList{QStringLiteral("crash-pending")} + dir).Output.count('\n'), 1);

        // The answer is set before the offer, since the prompt appears while the second command
        // runs.
        const QByteArray script = QByteArray("answer AskToSendCrashReports ") + entry.Answer + "\noffer-crash-reports\n";
        const test::ProbeResult result = test::RunProbe(
            {QStringLiteral("vm"), QStringLiteral("--window"), QStringLiteral("--data"), data.path(), QStringLiteral("--"), QStringLiteral("-C"),
             m_repository.Path()},
            script);
        EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
        EXPECT_TRUE(result.Output.contains("asked AskToSendCrashReports 1\n")) << result.Output.constData();
        // Counted by a new process after the window has ended, so it shows what is really left in
        // the folder.
        EXPECT_EQ(test::RunProbe(QStringList{QStringLiteral("crash-pending")} + dir).Output.count('\n'), entry.PendingAfter);
    }
}

} // namespace
} // namespace velmor
