// `velmor-probe vm --window`: an agent's suggested comments delivered to a pull-request
// tab, listed, and posted from their composer, through the real executable.
#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/SuggestionDelivery.h"
#include "common/Fixtures.h"
#include "common/HostedFeatureClone.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(SuggestionsProbe, DeliversSuggestionsToThePullRequestTabAndPostsOneFromItsComposer)
{
    const test::HostedFeatureClone hosted;
    QTemporaryDir data;
    // arg puts Base in for %1 and Head for %2, so the single iteration compares the clone's head
    // commit with its base, which is target and merge base at once.
    const QString service = test::WriteTemporaryFile(
        data, QStringLiteral("service.json"), QStringLiteral(R"({"pullRequests": [{"number": 7, "title": "Longer letters", "sourceBranch": "feature",
        "iterations": [{"sourceCommit": "%2", "targetCommit": "%1", "mergeBaseCommit": "%1"}]}]})")
                                     .arg(hosted.Base, hosted.Head)
                                     .toUtf8());
    StoredSuggestion suggestion;
    // Lines in an anchor count from 0: the 0 here is shown to the user as a.txt:1, while the call
    // to the provider still carries a.txt:0.
    suggestion.Suggestion = ReviewSuggestion{QStringLiteral("s1"), ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0},
                                             SuggestionCategory::Nit, QStringLiteral("Say which letter."), QString(), std::nullopt};
    // Together with the id s1 this gives the key suggestion:agent:s1 that the script's second
    // composer line asks for.
    suggestion.SourceId = QStringLiteral("agent");
    suggestion.SourceName = QStringLiteral("Review Bot");
    // Matches the one iteration in the service file.
    suggestion.Iteration = 1;
    const QString delivery = test::WriteTemporaryFile(data, QStringLiteral("delivery.json"), AgentJsonContext::Shared().SerializeToUtf8(
                                      SuggestionDelivery{QString(), QStringLiteral("agent"), QStringLiteral("Review Bot"), {suggestion}}));

    // The order of the script matters: the pull request's tab must be open before the delivery can
    // reach it, and the composer before its command runs. The first composer line names a
    // suggestion that doesn't exist and must open nothing; the second fills the composer with the
    // suggestion's text. The calls line comes last so that it also lists what posting asked of the
    // provider.
    const test::ProbeResult result = test::RunProbe(
        {QStringLiteral("vm"), QStringLiteral("--window"), QStringLiteral("--fake-provider"), service, QStringLiteral("--data"), data.path(),
         QStringLiteral("--"), QStringLiteral("-C"), hosted.Clone},
        "open-pr 7\n"
        "deliver " + delivery.toUtf8() + "\n"
        "get ActiveDocument.SuggestionsNotice\n"
        "get ActiveDocument.PullRequest.Suggestions.Heading\n"
        "get ActiveDocument.PullRequest.Suggestions.Open[0].Location\n"
        "get ActiveDocument.InlineItems\n"
        "composer {\"SuggestionKey\": \"suggestion:agent:nothing\"}\n"
        "composer {\"SuggestionKey\": \"suggestion:agent:s1\"}\n"
        "get Composer.Text\n"
        "run Composer.PostCommand\n"
        "get ActiveDocument.PullRequest.Suggestions.OpenCount\n"
        "calls\n");
    EXPECT_EQ(result.Error, QString());
    // Posting closes the composer and takes the suggestion off the open count. The provider sees a
    // single CreateThread, followed by a second GetThreads that reads the threads again with the
    // new one in place.
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("reply {\"accepted\":true,\"ignored\":[]}\n"
                             "ActiveDocument.SuggestionsNotice = \"Review Bot suggested 1 comment.\"\n"
                             "ActiveDocument.PullRequest.Suggestions.Heading = \"Suggested by Review Bot (1)\"\n"
                             "ActiveDocument.PullRequest.Suggestions.Open[0].Location = \"a.txt:1\"\n"
                             "ActiveDocument.InlineItems = [1]\n"
                             "composer none\n"
                             "composer NewThread\n"
                             "Composer.Text = \"Say which letter.\"\n"
                             "closed\n"
                             "ActiveDocument.PullRequest.Suggestions.OpenCount = 0\n"
                             "\"Get #7\"\n\"GetIterations #7\"\n\"GetCurrentIdentity repo\"\n\"GetThreads #7 @1/\"\n\"GetReviewers #7\"\n"
                             "\"CreateThread a.txt:0 @1/: Say which letter.\"\n\"GetThreads #7 @1/\"\n"));
    EXPECT_EQ(result.ExitCode, 0);
}

} // namespace
} // namespace velmor
