/*
 * Pins the behaviour of the review records: the answers they compute from stored fields, their
 * fixed enumeration codes, their equality and their text form. Most tests walk a table of inputs
 * and expected answers and name the row when one fails. The suggestion tests follow one path
 * further, from a suggestion to its comment text and then to a draft that remembers where it came
 * from and whether its text was altered.
 */
#include "Review/PolicyEvaluation.h"
#include "Review/PullRequestSummary.h"
#include "Review/ReviewIteration.h"
#include "Review/ReviewSuggestion.h"
#include "Review/ReviewThread.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// The three middle fields are the input and the last two the expected answers. Both answers are
// false together when nothing is asked of anyone, as after an approval.
struct SummaryCase
{
    const char* Name;
    bool IsAuthor;
    bool IsReviewer;
    ReviewVote MyVote;
    bool NeedsMyReview;
    bool IsWaitingOnAuthor;
};

// Being the author overrides being a reviewer: with the vote None or Rejected, a reviewer gets one
// true answer, but an author who also reviews gets two false ones.
TEST(PullRequestSummaryTest, ComputedMembersFollowTheUsersPart)
{
    const SummaryCase cases[] = {
        {"a reviewer who has not voted needs to review", false, true, ReviewVote::None, true, false},
        {"a reviewer who approved is done", false, true, ReviewVote::Approved, false, false},
        {"a reviewer who waits for the author waits on the author", false, true, ReviewVote::WaitingForAuthor, false, true},
        {"a reviewer who rejected waits on the author", false, true, ReviewVote::Rejected, false, true},
        {"an author who is also a reviewer never needs to review", true, true, ReviewVote::None, false, false},
        {"an author who is also a reviewer never waits on the author", true, true, ReviewVote::Rejected, false, false},
        {"someone who is not a reviewer needs nothing", false, false, ReviewVote::None, false, false},
    };
    for (const SummaryCase& row : cases) {
        PullRequestSummary summary;
        summary.IsAuthor = row.IsAuthor;
        summary.IsReviewer = row.IsReviewer;
        summary.MyVote = row.MyVote;
        EXPECT_EQ(summary.NeedsMyReview(), row.NeedsMyReview) << row.Name;
        EXPECT_EQ(summary.IsWaitingOnAuthor(), row.IsWaitingOnAuthor) << row.Name;
    }
}

// Comment counts as resolved although it names no outcome, while Unknown stays open, so a status
// that can't be told is not taken for a finished one.
TEST(ReviewThreadTest, ResolvedMeansNeitherActivePendingNorUnknown)
{
    const std::pair<ThreadStatus, bool> cases[] = {
        {ThreadStatus::Active, false},  {ThreadStatus::Pending, false}, {ThreadStatus::Resolved, true},
        {ThreadStatus::WontFix, true},  {ThreadStatus::ByDesign, true}, {ThreadStatus::Closed, true},
        {ThreadStatus::Unknown, false}, {ThreadStatus::Comment, true},
    };
    for (const auto& [status, resolved] : cases) {
        ReviewThread thread;
        thread.Status = status;
        EXPECT_EQ(thread.IsResolved(), resolved) << EnumName(status).toStdString();
    }
}

// Approved and NotApplicable are the two statuses that count as passed. Running and Queued need
// attention just as Rejected and Broken do, since a blocking policy holds until it has passed.
TEST(PolicyEvaluationTest, OnlyABlockingPolicyThatHasNotPassedNeedsAttention)
{
    const std::pair<PolicyStatus, bool> cases[] = {
        {PolicyStatus::Approved, false}, {PolicyStatus::Rejected, true},      {PolicyStatus::Running, true},
        {PolicyStatus::Queued, true},    {PolicyStatus::NotApplicable, false}, {PolicyStatus::Broken, true},
    };
    for (const auto& [status, needsAttention] : cases) {
        EXPECT_EQ((PolicyEvaluation{QStringLiteral("build"), status, true}.NeedsAttention()), needsAttention)
            << EnumName(status).toStdString();
        // The last value is the blocking flag; without it, even Rejected or Broken needs no
        // attention.
        EXPECT_FALSE((PolicyEvaluation{QStringLiteral("build"), status, false}.NeedsAttention()))
            << "a policy that does not block, " << EnumName(status).toStdString();
    }
}

// The numbers are checked apart from the names because a new enumerator placed before one of these
// could shift its code while the code still compiles. Labels are separate from names as well:
// Other keeps its name in the enumeration but is shown as "Note".
TEST(ReviewRecordsTest, EnumerationCodesAreFixed)
{
    EXPECT_EQ(static_cast<int>(ReviewVote::Rejected), 4);
    EXPECT_EQ(static_cast<int>(ThreadStatus::Comment), 7);
    EXPECT_EQ(static_cast<int>(PolicyStatus::Broken), 5);
    EXPECT_EQ(static_cast<int>(IterationReason::Other), 4);
    EXPECT_EQ(static_cast<int>(SuggestionCategory::Nit), 4);
    EXPECT_EQ(EnumName(ReviewVote::ApprovedWithSuggestions), QStringLiteral("ApprovedWithSuggestions"));
    EXPECT_EQ(Label(SuggestionCategory::Other), QStringLiteral("Note"));
    EXPECT_EQ(Label(SuggestionCategory::BugRisk), QStringLiteral("Bug risk"));
    EXPECT_EQ(Label(SuggestionCategory::TestGap), QStringLiteral("Test gap"));
}

// The anchor runs from startLine to startLine + 1, so a start of -1 gives an end of 0.
ReviewSuggestion Suggestion(ThreadSide side, int startLine, std::optional<QString> code)
{
    return {QStringLiteral("s1"), {QStringLiteral("src/a.cpp"), side, startLine, startLine + 1},
            SuggestionCategory::BugRisk, QStringLiteral("Check for null."), QStringLiteral("It can be null."), std::move(code)};
}

// Lines count from 0, so a start of 0 is a real line and can carry a change, while -1 stands for
// the whole file and can't. The explanation "It can be null." is in no expected comment: only the
// body and, for a change, the code block are written.
TEST(ReviewSuggestionTest, OnlyCodeForLinesOfTheNewerVersionIsAChange)
{
    struct Row
    {
        const char* Name;
        ReviewSuggestion Suggestion;
        QString Comment;
    };
    const Row rows[] = {
        {"code on right-side lines becomes a suggestion block", Suggestion(ThreadSide::Right, 3, QStringLiteral("if (p)\n  use(p);")),
         QStringLiteral("Check for null.\n\n```suggestion\nif (p)\n  use(p);\n```")},
        {"an empty replacement still is a change", Suggestion(ThreadSide::Right, 0, QString()),
         QStringLiteral("Check for null.\n\n```suggestion\n\n```")},
        {"code on the left side is no change", Suggestion(ThreadSide::Left, 3, QStringLiteral("x")), QStringLiteral("Check for null.")},
        {"code on a file-level anchor is no change", Suggestion(ThreadSide::Right, -1, QStringLiteral("x")), QStringLiteral("Check for null.")},
        {"no code is no change", Suggestion(ThreadSide::Right, 3, std::nullopt), QStringLiteral("Check for null.")},
    };
    for (const Row& row : rows) {
        // The expected flag is derived from the expected text: a comment that equals the body has
        // no suggestion block, and so no change.
        EXPECT_EQ(row.Suggestion.HasChange(), row.Comment != row.Suggestion.Body) << row.Name;
        EXPECT_EQ(row.Suggestion.ToComment(), row.Comment) << row.Name;
    }
}

TEST(ReviewSuggestionTest, ADraftIsEditedExactlyWhenItsTextDiffersFromTheComment)
{
    const ReviewSuggestion suggestion = Suggestion(ThreadSide::Right, 3, QStringLiteral("return 0;"));
    const TimePoint now = TimePoint::FromUnixSeconds(1'800'000'000);

    // The text passed in is exactly what ToComment gives, so the origin below must have Edited
    // false. The 3 and 2 become the iteration and the base iteration.
    const CommentDraft unedited = suggestion.ToDraft(QStringLiteral("agent"), QStringLiteral("Agent"), QStringLiteral("d1"),
                                                     suggestion.ToComment(), now, 3, 2);
    CommentDraft expected;
    expected.Id = QStringLiteral("d1");
    expected.Content = suggestion.ToComment();
    expected.CreatedAt = now;
    expected.Anchor = suggestion.Anchor;
    expected.Iteration = 3;
    expected.BaseIteration = 2;
    expected.Origin = CommentOrigin{QStringLiteral("agent"), QStringLiteral("Agent"), QStringLiteral("s1"), false};
    EXPECT_EQ(unedited, expected) << unedited.ToString().toStdString();
    // The draft starts a new thread at the suggestion's anchor, as no thread id was set.
    EXPECT_FALSE(unedited.IsReply());

    // One trailing space is enough to count as an edit, so the texts are compared without
    // trimming. This draft also has no base iteration, which must stay unset rather than become a
    // number.
    const CommentDraft edited = suggestion.ToDraft(QStringLiteral("agent"), QStringLiteral("Agent"), QStringLiteral("d2"),
                                                   suggestion.ToComment() + QStringLiteral(" "), now, 3, std::nullopt);
    // ASSERT ends the test here if the origin is absent, before the next line reads through it.
    ASSERT_TRUE(edited.Origin.has_value());
    EXPECT_TRUE(edited.Origin->Edited);
    EXPECT_FALSE(edited.BaseIteration.has_value());
}

TEST(ReviewRecordsTest, PointsInTimeCompareAsInstants)
{
    PullRequest utc;
    utc.CreatedAt = TimePoint::FromUnixSeconds(1'800'000'000);
    PullRequest shifted = utc;
    // The copy names the same instant at another offset, so the whole records must still be equal.
    // One tick more makes them differ, which shows that the comparison doesn't round.
    shifted.CreatedAt = utc.CreatedAt.ToOffset(120);
    EXPECT_EQ(utc, shifted);
    shifted.CreatedAt = shifted.CreatedAt + TimePoint::Ticks(1);
    EXPECT_NE(utc, shifted);
}

TEST(ReviewRecordsTest, TextFormListsStoredThenComputedMembers)
{
    ReviewThread thread;
    thread.Id = QStringLiteral("t1");
    thread.Anchor = ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Left, -1, -1};
    thread.Status = ThreadStatus::Unknown;
    // Computed members come after the stored ones at both levels: IsFileLevel closes the anchor
    // and IsResolved the thread. A start line of -1 makes the first True, and the status Unknown
    // makes the second False.
    EXPECT_EQ(thread.ToString(),
              QStringLiteral("ReviewThread { Id = t1, Anchor = ThreadAnchor { Path = a.txt, Side = Left, StartLine = -1, "
                             "EndLine = -1, IsFileLevel = True }, Status = Unknown, Comments = [], IsResolved = False }"));
    RepositoryRef repository{QStringLiteral("github"), QUrl(QStringLiteral("https://example.test/o/r")), QStringLiteral("o"),
                             std::nullopt, QStringLiteral("r")};
    // An absent project prints as nothing after its equals sign, but the member keeps its place in
    // the list.
    EXPECT_EQ(repository.ToString(), QStringLiteral("RepositoryRef { ProviderId = github, WebUrl = https://example.test/o/r, "
                                                    "Organization = o, Project = , Name = r }"));
}

} // namespace
} // namespace velmor
