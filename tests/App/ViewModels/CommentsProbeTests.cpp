// `velmor-probe vm --window`: the active tab's comment composers and settling unpublished
// comments, through the real executable.
#include "common/HostedFeatureClone.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// The script drives pull request 7 through one process and the test compares the whole printed
// transcript. A draft comment is added to the review, one settling attempt publishes it and fails,
// and a second attempt discards it.
TEST(CommentsProbe, ComposesAReviewCommentAndSettlesItWhenPublishingFails)
{
    const test::HostedFeatureClone hosted;
    QTemporaryDir data;
    const QString service = data.filePath(QStringLiteral("service.json"));
    QFile file(service);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The two-argument arg() fills the markers by number, so it does not matter that %2 stands
    // before %1 in the text: %1 becomes the base commit, used as both target and merge base, and
    // %2 the head. The failingPost entry is what makes the later publish attempt fail.
    file.write(QStringLiteral(R"({"failingPost": 1, "pullRequests": [{"number": 7, "title": "Longer letters", "sourceBranch": "feature",
        "iterations": [{"sourceCommit": "%2", "targetCommit": "%1", "mergeBaseCommit": "%1"}],
        "threads": [{"path": "a.txt", "startLine": 0, "endLine": 0, "comments": [{"author": "ann", "content": "Why?"}]}]}]})")
                   .arg(hosted.Base, hosted.Head)
                   .toUtf8());
    // The probe reads this path from its own process, so the buffered text has to reach the disk
    // before the run starts.
    file.close();

    const test::ProbeResult result = test::RunProbe(
        {QStringLiteral("vm"), QStringLiteral("--window"), QStringLiteral("--fake-provider"), service, QStringLiteral("--data"), data.path(),
         QStringLiteral("--"), QStringLiteral("-C"), hosted.Clone},
        "open-pr 7\n"
        "composer {\"ThreadId\": \"t1\", \"CommentId\": \"c1\"}\n"
        "composer {\"Side\": 1, \"StartLine\": 0, \"Line\": 0, \"AnchoredText\": \"a 1\"}\n"
        "get Composer.PostText\n"
        "set Composer.Text \"Shorter, please\"\n"
        "run Composer.AddToReviewCommand\n"
        "get Composer.Text\n"
        "calls\n"
        "answer AskAboutUnpublishedComments \"Publish\"\n"
        "settle-unpublished\n"
        "calls\n"
        "get ActiveDocument.PullRequest.ActionError\n"
        "answer AskAboutUnpublishedComments \"Discard\"\n"
        "settle-unpublished\n"
        "settle-unpublished\n");
    EXPECT_EQ(result.Error, QString());
    // Commands that only change state, such as set and answer, print nothing, so there are fewer
    // lines than commands need. The second calls lists just what happened since the first: the
    // review, the thread and a reread of the threads. The failed post leaves the draft in place,
    // so the next settling asks about 1 comment again. After Discard no draft is left, and the
    // last settling reports true without an asked line.
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("composer none\n"
                                                               "composer NewThread\n"
                                                               "Composer.PostText = \"Comment\"\n"
                                                               "closed\n"
                                                               "Composer.Text = \"\"\n"
                                                               "\"Get #7\"\n\"GetIterations #7\"\n\"GetCurrentIdentity repo\"\n"
                                                               "\"GetThreads #7 @1/\"\n\"GetReviewers #7\"\n"
                                                               "asked AskAboutUnpublishedComments 1\n"
                                                               "settled false\n"
                                                               "\"SubmitReview #7 drafts=1 vote=\"\n"
                                                               "\"CreateThread a.txt:0 @1/: Shorter, please\"\n"
                                                               "\"GetThreads #7 @1/\"\n"
                                                               "ActiveDocument.PullRequest.ActionError = \"The fake service failed to post.\"\n"
                                                               "asked AskAboutUnpublishedComments 1\n"
                                                               "settled true\n"
                                                               "settled true\n"));
    // A failed publish is an ordinary result, reported as settled false plus an ActionError, and
    // does not turn into a failing exit code.
    EXPECT_EQ(result.ExitCode, 0);
}

} // namespace
} // namespace velmor
