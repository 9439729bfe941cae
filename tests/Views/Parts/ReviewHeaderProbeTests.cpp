// The section rail and the review header in the real window through `velmor-probe ui
// --window` and the fake hosting service: both views by name, the vote menu of each
// service's vote choices through `menu` and `menu-pick`, and a click on the rail.
#include "Foundation/Json.h"
#include "common/HostedFeatureClone.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace velmor {
namespace {

// The last dump line of each widget name, and the other lines in order.
struct ReviewHeaderOutput
{
    // Keyed by widget name, so a later dump of the same widget replaces the earlier one: after a
    // script that dumps, clicks and dumps again, only the state after the click is left.
    std::map<std::string, Json> Widgets;
    QStringList Lines;

    // False for a hidden widget and also for one that was never dumped, so a test that expects a
    // hidden widget has to check the count as well.
    bool Visible(const char* name) const { return Widgets.count(name) && Widgets.at(name)["visible"].get<bool>(); }
    // A widget that was not dumped gives a null Json, which makes the comparison in the test fail
    // instead of throwing.
    Json Field(const char* name, const char* field) const { return Widgets.count(name) ? Widgets.at(name)[field] : Json(); }
};

class ReviewHeaderProbe : public testing::Test
{
protected:
    // Pull request 7 of a fake service with the given id and vote choices, one passing
    // policy and auto-complete.
    void WriteService(const char* id, const char* voteChoices)
    {
        // One iteration per head of the clone. Target and merge base are the same commit in each,
        // so no iteration counts as rebased and the header has no reason to show its rebase bar.
        QStringList iterations;
        for (const QString& head : m_hosted.Heads)
            iterations << QStringLiteral(R"({"sourceCommit": "%1", "targetCommit": "%2", "mergeBaseCommit": "%2"})").arg(head, m_hosted.Base);
        // Opening for writing truncates the file, so a test can call this once per case. The file
        // is flushed and closed when the function returns, before a probe reads it.
        QFile file(m_data.filePath(QStringLiteral("service.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The vote choices go in as raw JSON, so callers pass a complete array. The id "ann" is
        // the user that the recorded calls name, as in "Vote ann None".
        file.write(QStringLiteral(R"({"id": "%1", "me": {"id": "ann", "displayName": "Ann Lee"},
            "capabilities": {"votes": true, "comments": true, "policies": true, "autoComplete": true, "voteChoices": %2},
            "pullRequests": [{"number": 7, "title": "Longer a", "sourceBranch": "feature", "iterations": [%3],
              "policies": [{"name": "Build", "status": "Approved", "isBlocking": true}]}]})")
                       .arg(QString::fromLatin1(id), QString::fromLatin1(voteChoices), iterations.join(QStringLiteral(", ")))
                       .toUtf8());
    }

    // The window opened on pull request 7, driven by `script`.
    test::ProbeResult Probe(const QByteArray& script)
    {
        // What stands before the "--" is for the probe, what follows is the command line of the
        // window itself. The data directory is the one that holds service.json, so several probes
        // in one test share it.
        return test::RunProbe({QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--fake-provider"),
                               m_data.filePath(QStringLiteral("service.json")), QStringLiteral("--data"), m_data.path(), QStringLiteral("--"),
                               QStringLiteral("-C"), m_hosted.Clone, QStringLiteral("pr"), QStringLiteral("7")},
                              script);
    }

    ReviewHeaderOutput Run(const QByteArray& script)
    {
        // For scripts that must succeed. A script that is meant to fail goes through Probe
        // directly, since an error text or a nonzero exit code fails the test here.
        const test::ProbeResult result = Probe(script);
        EXPECT_EQ(result.Error, QString());
        EXPECT_EQ(result.ExitCode, 0);
        ReviewHeaderOutput output;
        for (const QByteArray& line : result.Output.split('\n')) {
            // Dumps are JSON objects. A recorded call is printed as a quoted string and a menu as
            // "menu [...]", so neither starts with a brace and both end up in Lines.
            if (line.startsWith('{')) {
                const Json json = Json::parse(line.toStdString());
                output.Widgets[json["name"].get<std::string>()] = json;
            } else if (!line.isEmpty()) {
                output.Lines << QString::fromUtf8(line);
            }
        }
        return output;
    }

    const test::HostedFeatureClone m_hosted{2};
    QTemporaryDir m_data;
};

TEST_F(ReviewHeaderProbe, TheWindowShowsTheRailAndTheHeaderOfItsPullRequest)
{
    WriteService("azure-devops", R"(["Approved", "ApprovedWithSuggestions", "WaitingForAuthor", "Rejected", "None"])");
    // The rail is dumped on both sides of the click and the header only before it. The header's
    // fields below are therefore those of the opening state, the rail's those of the Threads
    // section.
    const ReviewHeaderOutput output = Run("dump NavRailView\ndump ReviewHeaderView\nclick Threads\nget ActiveDocument.Section\n"
                                    "dump NavRailView\n");
    for (const char* shown : {"NavRailView", "ReviewHeaderView", "PullRequestTitle", "MergeLine", "StatusPill", "VoteButton", "OptionsButton",
                              "AutoCompleteButton", "PolicyBar"})
        EXPECT_TRUE(output.Visible(shown)) << shown;
    // The count comes first because Visible alone would also accept a misspelt or missing widget
    // as hidden.
    for (const char* hidden : {"ActionErrorBar", "RebaseBar", "SuggestionsNotice", "SubmitReviewButton", "PendingSummary", "DiscussionLine",
                               "UpdatesBadge", "ThreadsBadge"})
        EXPECT_TRUE(output.Widgets.count(hidden) && !output.Visible(hidden)) << hidden;
    EXPECT_EQ(output.Field("PullRequestTitle", "text"), "Longer a");
    EXPECT_EQ(output.Field("Number", "text"), "!7");
    EXPECT_EQ(output.Field("MergeLine", "text"), "The Author wants to merge feature into main \u00B7 org/repo");
    EXPECT_EQ(output.Field("FilesBadge", "text"), "1");
    // The whole list is compared, so neither the dumps nor the click may print a line of their
    // own.
    EXPECT_EQ(output.Lines, QStringList{QStringLiteral("ActiveDocument.Section = Threads")});
    EXPECT_EQ(output.Field("Threads", "checked"), true);
    EXPECT_EQ(output.Field("Files", "checked"), false);
}

TEST_F(ReviewHeaderProbe, TheVoteMenuListsTheServicesChoicesAndAPickCastsThatVote)
{
    struct Case
    {
        const char* Name;
        const char* Id;
        const char* Choices;
        const char* Menu;
        const char* Pick;
        const char* Call;
    };
    // The same vote is worded per service: WaitingForAuthor reads "Request changes" for the first
    // and "Wait for author" for the second. The separator and "Reset vote" come only with the None
    // choice.
    const Case cases[] = {
        {"GitHub's three", "github", R"(["Approved", "ApprovedWithSuggestions", "WaitingForAuthor"])",
         R"(menu ["Approve","Approve with suggestions","Request changes"])", "Request changes", "\"Vote ann WaitingForAuthor\""},
        {"Azure DevOps' five", "azure-devops", R"(["Approved", "ApprovedWithSuggestions", "WaitingForAuthor", "Rejected", "None"])",
         R"(menu ["Approve","Approve with suggestions","Wait for author","Reject","-","Reset vote"])", "Reset vote", "\"Vote ann None\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteService(c.Id, c.Choices);
        // The item to pick is the unquoted rest of the line, spaces included. The menu is printed
        // before the pick, which is why it must be the first line of the output.
        const ReviewHeaderOutput output = Run(QByteArray("menu OptionsButton\ncalls\nmenu-pick OptionsButton ") + c.Pick + "\ncalls\n");
        ASSERT_FALSE(output.Lines.isEmpty());
        EXPECT_EQ(output.Lines.first(), QString::fromUtf8(c.Menu));
        EXPECT_TRUE(output.Lines.contains(QString::fromLatin1(c.Call))) << output.Lines.join(QLatin1Char('\n')).toStdString();
    }
}

// The auto-complete button sets auto-complete as the signed-in user, then cancels it.
TEST_F(ReviewHeaderProbe, TheAutoCompleteButtonSetsAndThenCancels)
{
    WriteService("azure-devops", R"(["Approved"])");
    const ReviewHeaderOutput output = Run("calls\nclick AutoCompleteButton\ndump AutoCompleteButton\ncalls\n"
                                          "click AutoCompleteButton\ndump AutoCompleteButton\ncalls\n");
    EXPECT_TRUE(output.Lines.contains(QStringLiteral("\"SetAutoComplete ann\""))) << output.Lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(output.Lines.isEmpty());
    // The last line is the last call of the final "calls", so the second click must have ended in
    // a cancel. The button text below comes from the second dump, which replaced the first.
    EXPECT_EQ(output.Lines.back(), QStringLiteral("\"SetAutoComplete off\""));
    EXPECT_EQ(output.Field("AutoCompleteButton", "text"), "Set auto-complete");
}

TEST_F(ReviewHeaderProbe, MenuWordsNameWhatTheyCannotFind)
{
    WriteService("azure-devops", R"(["Approved"])");
    struct Case
    {
        const char* Script;
        const char* Error;
    };
    // The menu hangs on OptionsButton, not on the vote button beside it. The service offers
    // Approved alone, so "Reject" is not among the items shown.
    const Case cases[] = {
        {"menu VoteButton\n", "VoteButton has no menu.\n"},
        {"menu-pick OptionsButton Reject\n", "OptionsButton's menu shows no item \"Reject\".\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script);
        // Uses Probe, as Run would report the expected error and exit code as failures.
        const test::ProbeResult result = Probe(c.Script);
        EXPECT_EQ(result.Error, QString::fromLatin1(c.Error));
        EXPECT_EQ(result.ExitCode, 1);
    }
}

} // namespace
} // namespace velmor
