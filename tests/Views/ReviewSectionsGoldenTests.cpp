// A pull request's overview and threads pages in the whole window, light and dark, against
// golden pictures (`ui --window -- … pr 7` at the window's own 1400x860).
#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/SuggestionDelivery.h"
#include "common/Fixtures.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"
#include "gui/GoldenImage.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Pull request 7 rewrites notes.txt in one iteration: a description, two reviewers, two
// policies, a discussion (with a system comment that shows nothing), four threads (one
// resolved, one on a file the comparison no longer has), an agent's suggestion and a
// pending draft.
TEST(ReviewSectionsGolden, TheOverviewAndThreadsPagesShowAsTheirGoldenPictures)
{
    // This repository stands in for the server: the base commit holds the old notes, and the
    // feature branch has one commit that rewrites both lines.
    test::TestRepository server;
    const QString base = server.CommitFile(QStringLiteral("notes.txt"), "line 1\nline 2\n", QStringLiteral("main"));
    server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
    const QString source = server.CommitFile(QStringLiteral("notes.txt"), "Line 1, said again\nLine 2, said again\n", QStringLiteral("iteration 1"));
    const QString clone = server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), base);
    // Checking out a commit by its id leaves the clone on no branch, with the old text in its
    // folder, so the changes shown must come from the pull request's commits.
    server.GitIn(clone, {QStringLiteral("checkout"), QStringLiteral("-q"), base});
    QTemporaryDir data;
    const QString service = test::WriteTemporaryFile(
        data, QStringLiteral("service.json"), QStringLiteral(R"({"capabilities": {"comments": true, "suggestions": true, "votes": true, "policies": true},
        "me": {"id": "me", "displayName": "Me"},
        "pullRequests": [{"number": 7, "title": "Say the notes again", "sourceBranch": "feature",
          "description": "Says every note **twice**, so that nobody misses one.\n\n- the first line\n- the second line",
          "author": {"id": "robin", "displayName": "Robin Reed"},
          "iterations": [{"sourceCommit": "%2", "targetCommit": "%1", "mergeBaseCommit": "%1"}],
          "reviewers": [{"id": "sam", "displayName": "Sam Stone", "vote": "Approved", "isRequired": true},
                        {"id": "me", "displayName": "Me", "vote": "None", "isRequired": false}],
          "policies": [{"name": "Build", "status": "Approved", "isBlocking": true},
                       {"name": "Two reviewers", "status": "Running", "isBlocking": true}],
          "threads": [
            {"status": "Active", "comments": [{"author": "Sam Stone", "content": "Nice idea, *once* more."},
                                               {"author": "Service", "content": "Policy updated", "isSystem": true},
                                               {"author": "Robin Reed", "content": "Thanks!"}]},
            {"path": "notes.txt", "side": "Right", "startLine": 0, "endLine": 0, "status": "Active",
             "comments": [{"author": "Sam Stone", "content": "Why **again**? The first time was enough."}]},
            {"path": "notes.txt", "side": "Right", "startLine": 1, "endLine": 1, "status": "Resolved",
             "comments": [{"author": "Robin Reed", "content": "Fixed the second line."}, {"author": "Sam Stone", "content": "Thanks."}]},
            {"path": "old.txt", "side": "Right", "startLine": 2, "endLine": 2, "status": "Active",
             "comments": [{"author": "Sam Stone", "content": "Is this file still needed?"}]}]}]})")
                                     .arg(base, source)
                                     .toUtf8());
    StoredSuggestion suggestion;
    suggestion.Suggestion = ReviewSuggestion{QStringLiteral("s1"), ThreadAnchor{QStringLiteral("notes.txt"), ThreadSide::Right, 1, 1},
                                             SuggestionCategory::Nit, QStringLiteral("Drop \"said again\"."),
                                             QStringLiteral("The repetition adds nothing."), std::nullopt};
    suggestion.SourceId = QStringLiteral("agent");
    suggestion.SourceName = QStringLiteral("Review Bot");
    suggestion.Iteration = 1;
    // The delivery goes through a file because the script names it by path. The temporary folder
    // has to outlive the loop, since every run reads this file and service.json again.
    const QString delivery = test::WriteTemporaryFile(data, QStringLiteral("delivery.json"), AgentJsonContext::Shared().SerializeToUtf8(
                                      SuggestionDelivery{QString(), QStringLiteral("agent"), QStringLiteral("Review Bot"), {suggestion}}));
    // The common start of all four scripts, in an order that matters: the suggestion arrives, its
    // notice is dismissed so that it does not cover part of the picture, and the composer is
    // opened on the first line before its text is set. AddToReviewCommand then leaves the comment
    // as a pending draft.
    const QByteArray review = "deliver " + delivery.toUtf8() + "\n"
        "run ActiveDocument.DismissSuggestionsNoticeCommand\n"
        "composer {\"Side\": 1, \"StartLine\": 0, \"Line\": 0}\n"
        "set Composer.Text \"Maybe say it once.\"\n"
        "run Composer.AddToReviewCommand\n";

    struct Case
    {
        const char* Golden;
        const char* Section;
        // These go in front of the "--" and so to the probe, not to the application's command
        // line. The light rows give none and rely on the run's default theme.
        QStringList Options;
    };
    const Case cases[] = {
        {"windows-light-overview", "Overview", {}},
        {"windows-dark-overview", "Overview", {QStringLiteral("--theme"), QStringLiteral("dark")}},
        {"windows-light-threads", "Threads", {}},
        {"windows-dark-threads", "Threads", {QStringLiteral("--theme"), QStringLiteral("dark")}},
    };
    for (const Case& c : cases) {
        // A fresh data folder for each row keeps a draft or setting of one run out of the next
        // picture.
        QTemporaryDir run;
        const QString shot = run.filePath(QStringLiteral("shot.png"));
        // The time is fixed so that the pictures do not change with the day they are taken. What
        // follows the "--" is the command line the window is opened with.
        const test::ProbeResult result = test::RunProbe(
            QStringList{QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--now"), QStringLiteral("2026-10-01T00:00:00Z"),
                        QStringLiteral("--fake-provider"), service, QStringLiteral("--data"), run.path()}
                + c.Options + QStringList{QStringLiteral("--"), QStringLiteral("-C"), clone, QStringLiteral("pr"), QStringLiteral("7")},
            review + "run ActiveDocument.ShowSectionCommand \"" + c.Section + "\"\nshot " + shot.toUtf8() + "\n");
        // Stops at the first run with an error, because there would be no picture worth comparing.
        ASSERT_EQ(result.Error, QString()) << c.Golden;
        const QImage picture(shot);
        // A missing or unreadable file gives a null image of size 0x0, so this check also catches
        // a shot that was never written.
        ASSERT_EQ(picture.size(), QSize(1400, 860)) << c.Golden;
        const test::GoldenComparison comparison = test::GoldenImage::Compare(picture, QString::fromLatin1(c.Golden));
        // Not fatal, so one run of the test reports every picture that differs.
        EXPECT_TRUE(comparison.Matches) << c.Golden << ": " << comparison.Message.toStdString();
    }
}

} // namespace
} // namespace velmor
