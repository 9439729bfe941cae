// `ui --card`: one review card driven through the real probe executable.
#include "common/ProbeRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// The scripts lean on these details: the first comment has two lines, its author ann is the one
// passed as --own, a reply is pending, and the status is Resolved, so the status button asks for
// Active.
const char* const ThreadJson = R"({"items":[
  {"kind":"thread","id":"T","side":"Right","line":5,
   "thread":{"Id":"T","Anchor":{"Path":"f.txt","Side":"Right","StartLine":3,"EndLine":5},"Status":"Resolved",
             "Comments":[{"Id":"c1","Author":{"Id":"ann","DisplayName":"Ann"},"Content":"looks good\nthanks",
                          "PublishedAt":"2026-01-01T00:00:00Z"},
                         {"Id":"c2","Author":{"Id":"bob","DisplayName":"Bob"},"Content":"two"}]},
   "pendingReplies":[{"Id":"r1","Content":"reply","ThreadId":"T"}]}]})";

// The reaction is already Liked, so a click on Helpful takes it back.
const char* const SuggestionJson = R"({"items":[
  {"kind":"suggestion","side":"Right","line":7,
   "suggestion":{"Suggestion":{"Id":"s1","Anchor":{"Path":"f.txt","Side":"Right","StartLine":7,"EndLine":7},"Category":"BugRisk",
                               "Body":"body","Rationale":"why"},
                 "SourceId":"agent","SourceName":"Agent","Iteration":1,"Status":"Open","Reaction":"Liked"}}]})";

class CardProbeTest : public ::testing::Test
{
protected:
    // Returns the path even when opening failed, with the failure recorded, because ASSERT cannot
    // be used in a function that returns a value. The file is closed and flushed as it goes out of
    // scope, before the probe reads it.
    QString Write(const char* name, const QByteArray& bytes) const
    {
        const QString path = folder.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The output ends its lines with a newline, and skipping empty parts drops the blank entry
    // after the last one.
    static QStringList Lines(const test::ProbeResult& result) { return QString::fromUtf8(result.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    // Each test gets a fresh folder, removed together with its files when the fixture ends.
    QTemporaryDir folder;
};

TEST_F(CardProbeTest, AThreadCardsButtonsMenuAndConfirmationRecordTheirCalls)
{
    const QString items = Write("thread.json", ThreadJson);
    // Eleven commands give nine lines of output. Picking Delete and confirming it record one call
    // between them, and the last click, on a comment's own block, records none. The menu of c2 is
    // empty because bob wrote it.
    const QByteArray script = "estimate\n"
                              "rows-at 600 18\n"
                              "comment-menu c1\n"
                              "comment-menu c2\n"
                              "cursor CommentBlock:c1\n"
                              "click StatusButton\n"
                              "click PendingBlock:r1/DiscardLink\n"
                              "comment-menu-pick c1 Edit\n"
                              "comment-menu-pick c1 Delete\u2026\n"
                              "click ConfirmDeleteButton\n"
                              "click CommentBlock:c2\n";
    const test::ProbeResult result = test::RunProbe({"ui", "--card", items, "--expanded", "true", "--can-comment", "--own", "ann", "--now",
                                                     "2026-01-01T03:00:00Z"},
                                                    script);
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    QStringList lines = Lines(result);
    // The measured row count depends on the fonts at hand, so it is taken out of the exact
    // comparison and checked against a range below.
    const QStringList rowsAt = lines.filter(QStringLiteral("RowsAt "));
    ASSERT_EQ(rowsAt.size(), 1);
    lines.removeAll(rowsAt.front());
    // 1 + (3 + 2) + (3 + 1) + 3 for the footer.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("EstimateRows 13"),
                         QStringLiteral("menu [\"Edit\",\"Delete\u2026\"]"),
                         QStringLiteral("menu []"),
                         QStringLiteral("cursor pointing"),
                         QStringLiteral("SetStatus Active"),
                         QStringLiteral("DiscardDraft r1"),
                         QStringLiteral("Edit c1"),
                         QStringLiteral("Delete c1 flyout=hidden"),
                     }));
    // Skips the seven characters of "RowsAt ", space included.
    const int rows = rowsAt.front().mid(7).toInt();
    EXPECT_GE(rows, 8);
    EXPECT_LE(rows, 30);
}

TEST_F(CardProbeTest, AFoldedCardTogglesAndAReadOnlyCardHasNoButtons)
{
    const QString items = Write("thread.json", ThreadJson);
    // Without --expanded the card starts folded and needs only 2 rows, where the open one is
    // estimated at 13.
    const test::ProbeResult folded = test::RunProbe({"ui", "--card", items}, "estimate\ncursor FoldedRow\nclick FoldedRow\n");
    ASSERT_EQ(folded.ExitCode, 0) << folded.Error.toStdString();
    EXPECT_EQ(Lines(folded), (QStringList{QStringLiteral("EstimateRows 2"), QStringLiteral("cursor pointing"), QStringLiteral("Toggle")}));

    // With the actions set to none the button is missing even though commenting is allowed. A
    // click on a name that is not there ends the probe with code 1.
    const test::ProbeResult readOnly = test::RunProbe({"ui", "--card", items, "--expanded", "true", "--actions", "none", "--can-comment"},
                                                      "click StatusButton\n");
    EXPECT_EQ(readOnly.ExitCode, 1);
    EXPECT_TRUE(readOnly.Error.contains(QStringLiteral("There is no widget named StatusButton."))) << readOnly.Error.toStdString();
}

TEST_F(CardProbeTest, ASuggestionCardRatesAndPostsWhileEditingReplacesItsContent)
{
    const QString items = Write("suggestion.json", SuggestionJson);
    // Eight commands give seven lines, as WhyButton records no call. The card stays in place after
    // Dismiss, so the clicks that follow still find their buttons.
    const QByteArray script = "estimate\n"
                              "click Helpful\n"
                              "click NotHelpful\n"
                              "click DismissLink\n"
                              "click WhyButton\n"
                              "click PostButton\n"
                              "click AddToReviewButton\n"
                              "click EditBeforePosting\n";
    const test::ProbeResult result = test::RunProbe({"ui", "--card", items, "--can-comment"}, script);
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    EXPECT_EQ(Lines(result), (QStringList{QStringLiteral("EstimateRows 8"), QStringLiteral("React none"), QStringLiteral("React Disliked"),
                                          QStringLiteral("Dismiss"), QStringLiteral("Post"), QStringLiteral("AddToReview"), QStringLiteral("Edit")}));

    // The key joins the kind, the SourceId and the suggestion's Id. The error names PostButton, so
    // the click on EditComposer before it did find its widget.
    const test::ProbeResult editing =
        test::RunProbe({"ui", "--card", items, "--can-comment", "--editing", "suggestion:agent:s1"}, "click EditComposer\nclick PostButton\n");
    EXPECT_EQ(editing.ExitCode, 1);
    EXPECT_TRUE(editing.Error.contains(QStringLiteral("There is no widget named PostButton."))) << editing.Error.toStdString();
}

} // namespace
} // namespace velmor
