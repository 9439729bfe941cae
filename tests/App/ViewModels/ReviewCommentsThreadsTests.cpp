/*
 * Checks how review threads and drafts become what the user sees: summary rows, the discussion,
 * inline items in a diff, per-file counts and mention candidates. Most tests hand threads straight
 * to ApplyThreads, which needs no provider call, and then read the derived lists; the last one
 * goes through LoadThreadsAsync to cover success and failure. Anchors are matched against
 * hand-made diffs and file changes, so the text in the fixture's repository does not matter to
 * placement. Threads with only system comments are mixed in to show that they stay out of the
 * derived views.
 */
#include "ReviewCommentsFixture.h"

#include "App/Controls/Model/DiffDraftItem.h"
#include "App/Controls/Model/DiffThread.h"

namespace velmor {
namespace {

using test::CommentBy;
using test::LinesOf;

// Without an anchor the thread belongs to the pull request as a whole and can appear in the
// discussion; with one it belongs to a file.
ReviewThread Thread(const QString& id, std::optional<ThreadAnchor> anchor, std::vector<ReviewComment> comments,
                    ThreadStatus status = ThreadStatus::Active)
{
    return {id, std::move(anchor), status, std::move(comments)};
}

// A path left out leaves that side of the change empty, which is how a deletion is made here. The
// status stays Modified in every case, so the expectations rest on the paths alone.
FileChange Change(std::optional<QString> oldPath, std::optional<QString> newPath)
{
    FileChange change;
    change.Status = FileChangeStatus::Modified;
    if (oldPath)
        change.Old = FileVersion{*oldPath};
    if (newPath)
        change.New = FileVersion{*newPath};
    return change;
}

class ReviewCommentsThreadsTest : public test::ReviewCommentsFixture
{
};

TEST_F(ReviewCommentsThreadsTest, AppliedThreadsGiveSortedSummariesAndTheDiscussionWithoutSystemOnlyThreads)
{
    const auto comments = MakeComments();
    // Only b.txt is in the comparison, so the thread on a.txt must come out as outdated while
    // those on b.txt stay current.
    comments->SetComparisonPaths(QSet<QString>{QStringLiteral("b.txt")});
    int changed = 0;
    QObject::connect(comments.get(), &ReviewCommentsViewModel::Changed, [&changed] { ++changed; });
    comments->ApplyThreads({
        Thread(QStringLiteral("pr1"), std::nullopt, {CommentBy(QStringLiteral("c1"), QStringLiteral("ann"), QStringLiteral("Overall\nfine"))}),
        Thread(QStringLiteral("sys"), LinesOf(QStringLiteral("a.txt"), 0, 0), {CommentBy(QStringLiteral("c2"), QStringLiteral("bot"), QStringLiteral("pushed"), true)}),
        Thread(QStringLiteral("b9"), LinesOf(QStringLiteral("b.txt"), 8, 9),
               {CommentBy(QStringLiteral("c3"), QStringLiteral("svc"), QStringLiteral("note"), true), CommentBy(QStringLiteral("c4"), QStringLiteral("bob"), QStringLiteral("Why?"))},
               ThreadStatus::Resolved),
        Thread(QStringLiteral("b2"), LinesOf(QStringLiteral("b.txt"), 1, 2),
               {CommentBy(QStringLiteral("c5"), QStringLiteral("cy"), QStringLiteral("x")), CommentBy(QStringLiteral("c6"), QStringLiteral("ann"), QStringLiteral("y"))}),
        Thread(QStringLiteral("af"), LinesOf(QStringLiteral("a.txt"), -1, -1), {CommentBy(QStringLiteral("c7"), QStringLiteral("dee"), QStringLiteral("file"))}),
        Thread(QStringLiteral("pr-sys"), std::nullopt, {CommentBy(QStringLiteral("c8"), QStringLiteral("bot"), QStringLiteral("merged"), true)}),
    });

    // Six threads applied in one call raise a single signal, so listeners refresh once and not
    // once per thread.
    EXPECT_EQ(changed, 1);
    // The full list keeps the system-only threads; they are dropped from the summaries and the
    // discussion, not from the data.
    EXPECT_EQ(comments->Threads().size(), 6u);
    ASSERT_EQ(comments->Discussion().size(), 1u);
    EXPECT_EQ(comments->Discussion()[0].Id, QStringLiteral("pr1"));
    EXPECT_EQ(Panel->DiscussionCount, 1);

    QStringList rows;
    for (const ThreadSummaryViewModel& summary : comments->ThreadSummaries()) {
        // Each summary is flattened into one string, so a failed comparison shows order and every
        // column together.
        rows.append(QStringList{summary.Thread().Id, summary.Author(), summary.Excerpt(), summary.CommentCount(), summary.Location(),
                                summary.IsActive() ? QStringLiteral("active") : QStringLiteral("resolved"),
                                summary.IsOutdated() ? QStringLiteral("outdated") : QStringLiteral("current")}
                        .join(QLatin1Char('|')));
    }
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("af|DEE|file|1 comment|a.txt|active|outdated"),
                        QStringLiteral("b2|CY|x|2 comments|b.txt:3|active|current"),
                        QStringLiteral("b9|BOB|Why?|1 comment|b.txt:10|resolved|current"),
                        QStringLiteral("pr1|ANN|Overall|1 comment|Pull request|active|current"),
                    }));
    // The three are af, b2 and pr1. Being outdated does not make af inactive, while the resolved
    // b9 is left out.
    EXPECT_EQ(comments->ActiveThreadCount(), 3);
    EXPECT_TRUE(comments->HasActiveThreads());
}

TEST_F(ReviewCommentsThreadsTest, AnchorsArePlacedPerSideWithinTheShownDocumentAndTheRestCountAsOutdated)
{
    // Two lines on the left and three on the right give the sides different last indexes, 1 and 2,
    // so a check against the wrong side's length would show.
    const FileDiffPtr diff = test::DiffOf({QStringLiteral("old 1"), QStringLiteral("old 2")},
                                          {QStringLiteral("new 1"), QStringLiteral("new 2"), QStringLiteral("new 3")});
    const FileChange moved = Change(QStringLiteral("old.txt"), QStringLiteral("new.txt"));
    const struct
    {
        const char* Name;
        ThreadAnchor Anchor;
        // An expected value of {} is an anchor that was not placed. A placed one takes the
        // anchor's end as its line: 1 to 2 on the right lands on 2, while 2 to 3 fails because
        // index 3 does not exist. Whole-file anchors match either path and land on the right side
        // with line -1.
        PlacedAnchor Expected;
    } rows[] = {
        {"right side, last line", LinesOf(QStringLiteral("new.txt"), 1, 2), {true, DiffSide::Right, 2}},
        {"right side, past the end", LinesOf(QStringLiteral("new.txt"), 2, 3), {}},
        {"left side on the old path", LinesOf(QStringLiteral("old.txt"), 0, 1, ThreadSide::Left), {true, DiffSide::Left, 1}},
        {"left side on the new path", LinesOf(QStringLiteral("new.txt"), 0, 1, ThreadSide::Left), {}},
        {"left side past the end", LinesOf(QStringLiteral("old.txt"), 2, 2, ThreadSide::Left), {}},
        {"whole file by its old path", LinesOf(QStringLiteral("old.txt"), -1, -1, ThreadSide::Left), {true, DiffSide::Right, -1}},
        {"whole file by its new path", LinesOf(QStringLiteral("new.txt"), -1, -1), {true, DiffSide::Right, -1}},
        {"another file", LinesOf(QStringLiteral("other.txt"), 0, 0), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ReviewCommentsViewModel::Place(row.Anchor, moved, *diff), row.Expected);
    }
    // The path matches the old side, but the anchor is on the right, and a deleted file has no new
    // version to hold it.
    const FileChange deleted = Change(QStringLiteral("new.txt"), std::nullopt);
    EXPECT_FALSE(ReviewCommentsViewModel::Place(LinesOf(QStringLiteral("new.txt"), 0, 0), deleted, *diff).Placed);
}

TEST_F(ReviewCommentsThreadsTest, ItemsHoldPlacedThreadsWithTheirRepliesThenDraftsOfTheShownIterations)
{
    // The shown comparison is iteration 2 against iteration 1, and the drafts made below take
    // these numbers; one of them is then changed so that it no longer matches.
    const auto comments = MakeComments(2, 1);
    const ReviewComment said = CommentBy(QStringLiteral("c1"), QStringLiteral("ann"), QStringLiteral("x"));
    // Only t1 and t5 can be placed in a.txt: t2 ends past the last line, t3 has only a system
    // comment, t4 is on another file and pr has no anchor.
    comments->ApplyThreads({
        Thread(QStringLiteral("t1"), LinesOf(QStringLiteral("a.txt"), 0, 1), {said}),
        Thread(QStringLiteral("t2"), LinesOf(QStringLiteral("a.txt"), 5, 9), {said}),
        Thread(QStringLiteral("t3"), LinesOf(QStringLiteral("a.txt"), 0, 0), {CommentBy(QStringLiteral("s"), QStringLiteral("bot"), QStringLiteral("x"), true)}),
        Thread(QStringLiteral("t4"), LinesOf(QStringLiteral("b.txt"), 0, 0), {said}, ThreadStatus::Resolved),
        Thread(QStringLiteral("t5"), LinesOf(QStringLiteral("a.txt"), -1, -1), {said}, ThreadStatus::Closed),
        Thread(QStringLiteral("pr"), std::nullopt, {said}),
    });
    CommentDraft reply = comments->DraftReply(QStringLiteral("t1"), QStringLiteral("me too"));
    CommentDraft here = comments->DraftThread(LinesOf(QStringLiteral("a.txt"), 2, 2), QStringLiteral("here"));
    CommentDraft elsewhere = comments->DraftThread(LinesOf(QStringLiteral("a.txt"), 1, 1), QStringLiteral("there"));
    // Without its base the draft belongs to iteration 2 against the merge base, so it must not
    // appear although its line exists in the diff.
    elsewhere.BaseIteration.reset();
    test::Await(comments->SetDrafts({reply, elsewhere, here}));

    const FileDiffPtr diff = test::DiffOf({QStringLiteral("1")}, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    const FileChange change = Change(QStringLiteral("a.txt"), QStringLiteral("a.txt"));
    const DiffInlineItemList items = comments->ItemsFor(change, *diff);
    // The three items are t1, t5 and the draft "here". The reply is no item of its own; it travels
    // inside the thread it answers.
    ASSERT_EQ(items.size(), 3u);
    const auto* thread = dynamic_cast<const DiffThread*>(items[0].get());
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->Id, QStringLiteral("t1"));
    EXPECT_EQ(thread->Line, 1);
    EXPECT_EQ(*thread->PendingReplies, std::vector<CommentDraft>{reply});
    const auto* file = dynamic_cast<const DiffThread*>(items[1].get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Id, QStringLiteral("t5"));
    EXPECT_EQ(file->Line, -1);
    // A thread without replies still has a list, an empty one, so it can be dereferenced without a
    // null check.
    EXPECT_TRUE(file->PendingReplies->empty());
    const auto* draft = dynamic_cast<const DiffDraftItem*>(items[2].get());
    ASSERT_NE(draft, nullptr);
    EXPECT_EQ(draft->Id, QStringLiteral("draft:") + here.Id);
    EXPECT_EQ(draft->Line, 2);

    EXPECT_EQ(comments->OutdatedIn(change, *diff), 1) << "t2 lies beyond the shown lines";
    // The 2 matches t1 and t2, the active a.txt threads with a person's comment. A file whose only
    // thread is resolved, b.txt here, gets no entry at all.
    EXPECT_EQ(comments->FileCommentCounts(), (std::map<QString, int>{{QStringLiteral("a.txt"), 2}}));
}

TEST_F(ReviewCommentsThreadsTest, MentionCandidatesListEachPersonOnceWithoutTheUserSortedIgnoringCase)
{
    const auto comments = MakeComments();
    // The list holds the signed-in user and a person with an empty id, neither of whom may be
    // offered. Reviewer zed also comments below, where the name would be "ZED".
    Panel->Reviewers = {{QStringLiteral("zed"), QStringLiteral("zed")}, {QStringLiteral("ab"), QStringLiteral("ab")}, {QStringLiteral("me"), QStringLiteral("Me")}, {QString(), QStringLiteral("Nobody")}};
    comments->ApplyThreads({Thread(QStringLiteral("t1"), std::nullopt,
                                   {CommentBy(QStringLiteral("c1"), QStringLiteral("bea"), QStringLiteral("x")),
                                    CommentBy(QStringLiteral("c2"), QStringLiteral("bot"), QStringLiteral("x"), true),
                                    CommentBy(QStringLiteral("c3"), QStringLiteral("zed"), QStringLiteral("x")),
                                    CommentBy(QStringLiteral("c4"), QStringLiteral("alf"), QStringLiteral("x"))})});
    QStringList names;
    for (const ReviewIdentity& person : comments->MentionCandidates())
        names.append(person.Id + QLatin1Char('=') + person.DisplayName);
    // Order follows display names, not ids: by id "author" would come before "bea". A
    // case-sensitive sort would put "ALF" ahead of "ab". The result "zed=zed" shows that the
    // reviewer entry wins over the commenter's, and the system author bot is missing.
    EXPECT_EQ(names, (QStringList{QStringLiteral("ab=ab"), QStringLiteral("alf=ALF"), QStringLiteral("bea=BEA"), QStringLiteral("author=The Author"),
                                  QStringLiteral("zed=zed")}));
}

TEST_F(ReviewCommentsThreadsTest, LoadingThreadsKeepsTheShownOnesAndSaysWhyWhenTheServiceFails)
{
    const auto comments = MakeComments();
    test::Await(comments->LoadThreadsAsync(Panel->ShownComparison));
    EXPECT_TRUE(comments->Threads().empty());
    EXPECT_FALSE(Panel->Error.has_value());

    // A thread is put in place first, so that a failed load which cleared the list would be
    // noticed.
    comments->ApplyThreads({Thread(QStringLiteral("t1"), std::nullopt, {CommentBy(QStringLiteral("c1"), QStringLiteral("ann"), QStringLiteral("x"))})});
    Provider->HasToken = false;
    test::Await(comments->LoadThreadsAsync(Panel->ShownComparison));
    EXPECT_EQ(comments->Threads().size(), 1u);
    // The failure is reported through the panel's action error; the awaited load itself does not
    // throw.
    EXPECT_EQ(Panel->Error, QStringLiteral("No Fake credentials were found."));
}

} // namespace
} // namespace velmor
