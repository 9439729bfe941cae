// The whole window on a range of a fixture clone (in the Windows, KDE and macOS looks), and
// on a pull request with review cards, light and dark, against golden pictures (`ui --window
// -- …` at the window's own 1400x860).
#include "DiffPageFixture.h"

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

TEST(DiffPageGolden, TheWindowShowsARangeAsItsGoldenPictures)
{
    struct Case
    {
        const char* Golden;
        QStringList Options;
    };
    // No options stand for the Windows look in light colours, so the first case also pins the
    // defaults.
    const Case cases[] = {
        {"windows-light-diff", {}},
        {"windows-dark-diff", {QStringLiteral("--theme"), QStringLiteral("dark")}},
        {"kde-light-diff", {QStringLiteral("--look"), QStringLiteral("kde")}},
        {"kde-dark-diff", {QStringLiteral("--look"), QStringLiteral("kde"), QStringLiteral("--theme"), QStringLiteral("dark")}},
        {"mac-light-diff", {QStringLiteral("--look"), QStringLiteral("mac")}},
        {"mac-dark-diff", {QStringLiteral("--look"), QStringLiteral("mac"), QStringLiteral("--theme"), QStringLiteral("dark")}},
    };
    // The probe runs only read the range, so one repository serves all cases.
    test::TestRepository repository;
    const test::DiffPageRange range(repository, test::DiffPageRange::Form::Text);
    for (const Case& c : cases) {
        // A fresh data directory for each case keeps anything one run stores from showing in the
        // next picture.
        QTemporaryDir data;
        const QString shot = data.filePath(QStringLiteral("shot.png"));
        // The case's options must stand before "--", because what follows is the command line of
        // the window itself.
        const test::ProbeResult result = test::RunProbe(
            QStringList{QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--data"), data.path()} + c.Options
                + QStringList{QStringLiteral("--"), QStringLiteral("-C"), repository.Path(), range.Range()},
            "shot " + shot.toUtf8() + "\n");
        // ASSERT ends the whole test, as there is no picture worth comparing after a failed run.
        // The EXPECT on the comparison goes on, so one run reports each look that differs.
        ASSERT_EQ(result.Error, QString()) << c.Golden;
        const QImage picture(shot);
        // A QImage whose file is missing or unreadable has size 0x0, so this catches a shot that
        // was never written as well as one of the wrong size.
        ASSERT_EQ(picture.size(), QSize(1400, 860)) << c.Golden;
        const test::GoldenComparison comparison = test::GoldenImage::Compare(picture, QString::fromLatin1(c.Golden));
        EXPECT_TRUE(comparison.Matches) << c.Golden << ": " << comparison.Message.toStdString();
    }
}

// Pull request 7 rewrites the ten lines of notes.txt: a thread on line 1 (someone's comment
// and the user's answer), a pending draft on line 2, a new comment being written on lines
// 3 and 4 and an agent's suggestion on line 5; the header and the section rail above and
// beside them.
TEST(DiffPageGolden, APullRequestsCardsShowAsTheirGoldenPictures)
{
    test::TestRepository server;
    QByteArray before;
    QByteArray after;
    // Every line differs between the two versions, so a card can be anchored to any of the ten as
    // a changed line.
    for (int line = 1; line <= 10; ++line) {
        before += QByteArray("line ") + QByteArray::number(line) + '\n';
        after += QByteArray("Line ") + QByteArray::number(line) + " of the notes, said again\n";
    }
    const QString base = server.CommitFile(QStringLiteral("notes.txt"), before, QStringLiteral("main"));
    server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
    const QString source = server.CommitFile(QStringLiteral("notes.txt"), after, QStringLiteral("iteration 1"));
    const QString clone = server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), base);
    // Checking out a commit id detaches HEAD at the base, so the pull request's branch is not what
    // the clone has checked out.
    server.GitIn(clone, {QStringLiteral("checkout"), QStringLiteral("-q"), base});
    QTemporaryDir data;
    const QString service = test::WriteTemporaryFile(
        data, QStringLiteral("service.json"), QStringLiteral(R"({"capabilities": {"comments": true, "suggestions": true},
        "me": {"id": "me", "displayName": "Me"},
        "pullRequests": [{"number": 7, "title": "Say the notes again", "sourceBranch": "feature",
          "iterations": [{"sourceCommit": "%2", "targetCommit": "%1", "mergeBaseCommit": "%1"}],
          "threads": [{"path": "notes.txt", "side": "Right", "startLine": 0, "endLine": 0, "status": "Active",
            "comments": [{"author": "Robin Reed", "content": "Why **again**? The first time was enough."},
                         {"author": "me", "content": "It reads better twice."}]}]}]})")
                                     .arg(base, source)
                                     .toUtf8());
    StoredSuggestion suggestion;
    suggestion.Suggestion = ReviewSuggestion{QStringLiteral("s1"), ThreadAnchor{QStringLiteral("notes.txt"), ThreadSide::Right, 4, 4},
                                             SuggestionCategory::Nit, QStringLiteral("Drop \"said again\"."),
                                             QStringLiteral("The repetition adds nothing."), std::nullopt};
    suggestion.SourceId = QStringLiteral("agent");
    suggestion.SourceName = QStringLiteral("Review Bot");
    // The service above lists a single iteration, so the suggestion belongs to the one being
    // shown.
    suggestion.Iteration = 1;
    const QString delivery = test::WriteTemporaryFile(data, QStringLiteral("delivery.json"), AgentJsonContext::Shared().SerializeToUtf8(
                                      SuggestionDelivery{QString(), QStringLiteral("agent"), QStringLiteral("Review Bot"), {suggestion}}));

    const QByteArray cards = "deliver " + delivery.toUtf8() + "\n"
        "run ActiveDocument.DismissSuggestionsNoticeCommand\n"
        "composer {\"Side\": 1, \"StartLine\": 1, \"Line\": 1}\n"
        "set Composer.Text \"Maybe say it once.\"\n"
        "run Composer.AddToReviewCommand\n"
        "comment right 2 3\n";
    struct Case
    {
        const char* Golden;
        QStringList Options;
    };
    const Case cases[] = {
        {"windows-light-cards", {}},
        {"windows-dark-cards", {QStringLiteral("--theme"), QStringLiteral("dark")}},
    };
    for (const Case& c : cases) {
        // service.json and delivery.json are inputs shared by both runs, while the window's own
        // data goes here. With a shared directory the draft of the light run could turn up again
        // in the dark one.
        QTemporaryDir run;
        const QString shot = run.filePath(QStringLiteral("shot.png"));
        // --now fixes the window's clock, so the picture does not depend on the day the test runs.
        const test::ProbeResult result = test::RunProbe(
            QStringList{QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--now"), QStringLiteral("2026-10-01T00:00:00Z"),
                        QStringLiteral("--fake-provider"), service, QStringLiteral("--data"), run.path()}
                + c.Options + QStringList{QStringLiteral("--"), QStringLiteral("-C"), clone, QStringLiteral("pr"), QStringLiteral("7")},
            cards + "shot " + shot.toUtf8() + "\n");
        ASSERT_EQ(result.Error, QString()) << c.Golden;
        const QImage picture(shot);
        ASSERT_EQ(picture.size(), QSize(1400, 860)) << c.Golden;
        const test::GoldenComparison comparison = test::GoldenImage::Compare(picture, QString::fromLatin1(c.Golden));
        EXPECT_TRUE(comparison.Matches) << c.Golden << ": " << comparison.Message.toStdString();
    }
}

// The comparison itself: within the tolerances a picture matches, beyond them it does not.
TEST(GoldenImageTest, AllowsSmallChannelAndPixelDifferencesOnly)
{
    QImage golden(100, 100, QImage::Format_ARGB32);
    golden.fill(QColor(100, 100, 100));
    struct Case
    {
        const char* Name;
        int Pixels;
        int Shift;
        qint64 Differences;
    };
    // Differences is the number of pixels counted, not a verdict. A shift of 16 is still tolerated
    // even on all 10'000 pixels, and 17 is the first that counts. 50 and 51 pixels lie on either
    // side of the limit checked at the end.
    const Case cases[] = {
        {"a channel 16 off everywhere", 10'000, 16, 0},
        {"50 pixels 17 off", 50, 17, 50},
        {"51 pixels 40 off", 51, 40, 51},
    };
    for (const Case& c : cases) {
        QImage actual = golden.copy();
        // Fills row by row from the top left, so 51 pixels end at column 50 of row 0. Only red
        // changes, which shows that one channel is enough to make a pixel differ.
        for (int i = 0; i < c.Pixels; ++i)
            actual.setPixelColor(i % 100, i / 100, QColor(100 + c.Shift, 100, 100));
        EXPECT_EQ(test::GoldenImage::CountDifferences(actual, golden), c.Differences) << c.Name;
    }
    // Pictures of unequal size give -1, which is no count: a caller that only tests for "at most
    // 50" would take it for a match.
    EXPECT_EQ(test::GoldenImage::CountDifferences(golden.copy(0, 0, 99, 100), golden), -1);
    // The cast cuts off the fraction, so a tolerance even slightly under 0.005 would give 49 and
    // fail.
    EXPECT_EQ(static_cast<qint64>(test::GoldenImage::PixelTolerance * 100 * 100), 50) << "at most 0.5 % of the pixels";
}

} // namespace
} // namespace velmor
