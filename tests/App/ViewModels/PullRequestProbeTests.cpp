// `velmor-probe vm --document` and `vm --window` opening a pull request of the fake service
// in a clone, through the real executable.
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// A hosted repository whose feature branch makes two iterations on main's first commit
// (a.txt, then b.txt), its clone at that commit, and an Azure DevOps-like fake service
// that knows pull request 7 with a reviewer and two policies.
class PullRequestProbe : public testing::Test
{
protected:
    // Each test scripts the real probe executable and compares its printed output with the exact
    // expected text. The constructor prepares the state on disk: a server repository with two
    // feature commits, a clone without them, and a JSON description of the fake service that names
    // those commits. Run passes the paths and the script to the executable, which sees the fixture
    // only through these files and arguments, so everything it needs must be written before Run.
    PullRequestProbe()
    {
        m_server.WriteFile(QStringLiteral("a.txt"), "a\n");
        const QString base = m_server.CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("main"));
        // Branching only after the base commit leaves main at base, so both iterations share base
        // as their target and merge base.
        m_server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
        const QString first = m_server.CommitFile(QStringLiteral("a.txt"), "a 1\n", QStringLiteral("iteration 1"));
        const QString second = m_server.CommitFile(QStringLiteral("b.txt"), "b 2\n", QStringLiteral("iteration 2"));
        m_clone = m_server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), base);
        // Checking out a commit instead of a branch detaches HEAD, so the clone has no current
        // branch that could hint at the pull request.
        m_server.GitIn(m_clone, {QStringLiteral("checkout"), QStringLiteral("-q"), base});

        m_service = m_data.filePath(QStringLiteral("service.json"));
        QFile file(m_service);
        // A constructor cannot use the ASSERT macros, because they return from the function on
        // failure.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The three-argument arg fills all markers in one pass: %1 is base, %2 the first
        // iteration's commit and %3 the second's. The text is flushed when the file object closes
        // at the end of the constructor, before a test can call Run.
        file.write(QStringLiteral(R"({"id": "azure-devops",
            "capabilities": {"votes": true, "comments": true, "policies": true, "autoComplete": true},
            "me": {"id": "me", "displayName": "Me"},
            "pullRequests": [{"number": 7, "title": "Longer letters", "sourceBranch": "feature",
              "iterations": [
                {"sourceCommit": "%2", "targetCommit": "%1", "mergeBaseCommit": "%1", "author": {"id": "ann", "displayName": "Ann"}},
                {"sourceCommit": "%3", "targetCommit": "%1", "mergeBaseCommit": "%1", "reason": "ForcePush"}],
              "reviewers": [{"id": "ann", "displayName": "Ann", "vote": "WaitingForAuthor", "isRequired": true}],
              "policies": [{"name": "Build", "status": "Running", "isBlocking": true}, {"name": "Lint", "status": "Approved"}]}]})")
                       .arg(base, first, second)
                       .toUtf8());
    }

    // Arguments before "--" belong to the probe, those after it to the application it hosts. With
    // "pr" and "7" the line ends in "-- -C <clone> pr 7".
    test::ProbeResult Run(const char* root, const QByteArray& script, const QStringList& velmorArguments = {})
    {
        const QStringList arguments{QStringLiteral("vm"), QString::fromLatin1(root), QStringLiteral("--fake-provider"), m_service,
                                    QStringLiteral("--data"), m_data.path(), QStringLiteral("--"), QStringLiteral("-C"), m_clone};
        return test::RunProbe(arguments + velmorArguments, script);
    }

    test::TestRepository m_server;
    // Serves as the application's data directory and also holds service.json, so a test can plant
    // or inspect stored settings here.
    QTemporaryDir m_data;
    QString m_clone;
    QString m_service;
};

TEST_F(PullRequestProbe, OpensComparesAndVotes)
{
    // The watch comes before open-pr so that each busy message is printed as it changes. "calls"
    // prints the service calls made since the previous "calls", which separates the cost of
    // opening from that of comparing and voting.
    const test::ProbeResult result = Run("--document",
                                         "watch BusyMessage\n"
                                         "open-pr 7\n"
                                         "get PullRequest.NumberText\nget PullRequest.Iterations[0]\nget PullRequest.Pips[0].Tooltip\n"
                                         "get PullRequest.Reviewers[0].VoteText\nget PullRequest.PolicyTitle\nget PullRequest.PolicyDetails\n"
                                         "get Updates[0].Description\nget Updates[1].Description\nget Files.Count\n"
                                         "calls\n"
                                         "base 1\nget SourceLabel\nget Files.Count\n"
                                         "run PullRequest.VoteCommand \"WaitingForAuthor\"\nget PullRequest.PrimaryVoteText\n"
                                         "get PullRequest.Pips[1]\ncalls\n");
    EXPECT_EQ(result.Error, QString());
    // Opening compares base with iteration 2, so both files differ; after "base 1" only b.txt
    // does, and the count falls from 2 to 1. Updates run newest first, so the force push precedes
    // the creation. Only the running Build policy needs attention, as Lint is approved. The vote
    // also marks the second pip as reviewed and reads the reviewers again.
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("BusyMessage = \"Opening #7\u2026\"\n"
                             "BusyMessage = \"Loading pull request #7\u2026\"\n"
                             "BusyMessage = \"Fetching 2 commits\u2026\"\n"
                             "BusyMessage = null\n"
                             "PullRequest.NumberText = \"!7\"\n"
                             "PullRequest.Iterations[0] = \"Iteration 2 \u00B7 latest\"\n"
                             "PullRequest.Pips[0].Tooltip = \"Iteration 1\"\n"
                             "PullRequest.Reviewers[0].VoteText = \"Waiting for author\"\n"
                             "PullRequest.PolicyTitle = \"1 policy needs attention\"\n"
                             "PullRequest.PolicyDetails = \"Build: running \u00B7 Lint: passed\"\n"
                             "Updates[0].Description = \"Force-pushed\"\n"
                             "Updates[1].Description = \"Created by Ann\"\n"
                             "Files.Count = 2\n"
                             "\"Get #7\"\n\"GetIterations #7\"\n\"GetCurrentIdentity repo\"\n\"GetThreads #7 @2/\"\n\"GetReviewers #7\"\n\"GetPolicyEvaluations #7\"\n"
                             "SourceLabel = \"PR #7 \u00B7 iterations 1 \u2192 2\"\n"
                             "Files.Count = 1\n"
                             "PullRequest.PrimaryVoteText = \"Waiting for author\"\n"
                             "PullRequest.Pips[1] = \"IterationPip { Number = 2, IsInRange = True, IsReviewed = True }\"\n"
                             "\"GetThreads #7 @2/1\"\n\"Vote me WaitingForAuthor\"\n\"GetReviewers #7\"\n"));
    EXPECT_EQ(result.ExitCode, 0);
}

TEST_F(PullRequestProbe, TheWindowOpensThePullRequestOfTheCommandLineAndReportsAnUnknownOne)
{
    // The window starts on pull request 7 from the command line, then is asked for 9, which the
    // service file does not contain.
    const test::ProbeResult result = Run("--window", "get ActiveDocument.TabLabel\nopen-pr 9\nget ActiveDocument.ErrorMessage\n"
                                                     "get ActiveDocument.TabLabel\n",
                                         {QStringLiteral("pr"), QStringLiteral("7")});
    EXPECT_EQ(result.Error, QString());
    // The failed opening puts its error on the active document, which keeps showing 7.
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("ActiveDocument.TabLabel = \"!7\"\n"
                                                               "ActiveDocument.ErrorMessage = \"Fake could not find pull request #9.\"\n"
                                                               "ActiveDocument.TabLabel = \"!7\"\n"));
    EXPECT_EQ(result.ExitCode, 0);
}

TEST_F(PullRequestProbe, TheWindowOpensAnAddressInTheChosenCloneAndAfterwardsOnlyShowsItsTab)
{
    // Ends in a newline so that it can be joined into the script three times.
    const QByteArray open = "open-url https://fake.test/org/repo/pull/7 https://fake.test/org/repo\n";
    // The first opening leaves the folder question unanswered and must report an error in the
    // inbox. The second is answered with the clone. Before the third, document 0 is activated, so
    // that the pull request's tab has to be brought back to the front.
    const test::ProbeResult result =
        Run("--window", open + "get Inbox.ErrorMessage\nanswer ChooseFolder \"" + m_clone.toUtf8() + "\"\n" + open +
                            "get Documents.Count\nget ActiveDocument.TabLabel\nactivate 0\n" + open + "get Documents.Count\nget ActiveDocument.TabLabel\n");
    EXPECT_EQ(result.Error, QString());
    // The question appears twice, not three times: the last opening finds the existing tab. The
    // count therefore stays at 2 and the label is "!7" again.
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("asked ChooseFolder Choose your clone of https://fake.test/org/repo\n"
                             "Inbox.ErrorMessage = \"Open this pull request once from a clone of https://fake.test/org/repo (velmor pr), and the "
                             "inbox remembers the clone.\"\n"
                             "asked ChooseFolder Choose your clone of https://fake.test/org/repo\n"
                             "Documents.Count = 2\nActiveDocument.TabLabel = \"!7\"\n"
                             "Documents.Count = 2\nActiveDocument.TabLabel = \"!7\"\n"));
    EXPECT_EQ(result.ExitCode, 0);
}

TEST_F(PullRequestProbe, TheWindowAppliesSettingsOverWhatIsStored)
{
    // Written into the data directory before the probe starts, to stand for settings stored by an
    // earlier run.
    QFile settings(m_data.filePath(QStringLiteral("settings.json")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"inboxRefreshMinutes": 17})");
    // Closing flushes the text for the other process and lets the same object be opened again for
    // reading below.
    settings.close();
    // Only the theme and font size are applied; the refresh interval is left out on purpose, since
    // it must survive the save.
    const test::ProbeResult result = Run("--window", "apply theme=\"Dark\" codeFontSize=15\nget Theme\n");
    EXPECT_EQ(result.Error, QString());
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("Theme = Dark\n"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray stored = settings.readAll();
    // The match is on text, including the space after the colon, so it also depends on how the
    // settings file is formatted.
    EXPECT_TRUE(stored.contains(R"("inboxRefreshMinutes": 17)")) << stored.constData();
    EXPECT_TRUE(stored.contains(R"("codeFontSize": 15)")) << stored.constData();
}

} // namespace
} // namespace velmor
