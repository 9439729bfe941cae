// Turning GitHub's review records into review records: threads placed for the compared
// iteration, comments, reviewers, checks and inbox rows.
#include "Providers/GitHub/GitHubMapper.h"
#include "Providers/GitHub/GitHubUrls.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmor {
namespace {

const TimePoint Written = TimePoint::FromUnixSeconds(1'800'000'000);

GqlComment CommentOn(std::optional<std::int64_t> id, const char* originalCommit = "H2")
{
    return GqlComment{id, QStringLiteral("text"), Written, GqlActor{QStringLiteral("ann")}, GqlCommitRef{QString::fromLatin1(originalCommit), {}}};
}

// A right-side thread on lines 10 to 12 now and 20 to 22 where it was written (on "H2"),
// with two comments.
GqlReviewThread Thread()
{
    GqlReviewThread thread;
    thread.Id = QStringLiteral("T");
    thread.Path = QStringLiteral("a.cpp");
    thread.DiffSide = QStringLiteral("RIGHT");
    thread.Line = 12;
    thread.StartLine = 10;
    thread.OriginalLine = 22;
    thread.OriginalStartLine = 20;
    thread.Comments = GqlConnection<GqlComment>{std::nullopt, {CommentOn(7), CommentOn(8)}};
    return thread;
}

ThreadAnchor Lines(ThreadSide side, int start, int end)
{
    return ThreadAnchor{QStringLiteral("a.cpp"), side, start, end};
}

TEST(GitHubReviewMappingTest, PlacesThreadsForTheComparedIteration)
{
    using enum ThreadSide;
    const ThreadAnchor wholeFile = Lines(Right, -1, -1);
    struct Case
    {
        const char* Name;
        std::function<void(GqlReviewThread&)> Change;
        bool Latest;
        bool LeftSideAllowed;
        std::optional<ThreadAnchor> Anchor;
    };
    const Case cases[] = {
        {"the latest iteration: current lines", [](GqlReviewThread&) {}, true, true, Lines(Right, 9, 11)},
        {"the latest iteration, one line", [](GqlReviewThread& t) { t.StartLine.reset(); }, true, true, Lines(Right, 11, 11)},
        {"line 0 stays at 0", [](GqlReviewThread& t) { t.Line = 0; t.StartLine.reset(); }, true, true, Lines(Right, 0, 0)},
        {"the latest without current lines, written on its head", [](GqlReviewThread& t) { t.Line.reset(); }, true, true,
         Lines(Right, 19, 21)},
        {"the latest without current lines, written on an older head",
         [](GqlReviewThread& t) { t.Line.reset(); t.Comments->Nodes = {CommentOn(7, "H1")}; }, true, true, std::nullopt},
        {"the iteration it was written on: original lines", [](GqlReviewThread&) {}, false, true, Lines(Right, 19, 21)},
        {"another older iteration: none, even with current lines",
         [](GqlReviewThread& t) { t.Comments->Nodes = {CommentOn(7, "H1")}; }, false, true, std::nullopt},
        {"the left side against the target branch", [](GqlReviewThread& t) { t.DiffSide = QStringLiteral("LEFT"); }, true, true,
         Lines(Left, 9, 11)},
        {"the left side in lower case", [](GqlReviewThread& t) { t.DiffSide = QStringLiteral("left"); }, true, true, Lines(Left, 9, 11)},
        {"the left side between two iterations: none", [](GqlReviewThread& t) { t.DiffSide = QStringLiteral("LEFT"); }, true, false,
         std::nullopt},
        {"the right side between two iterations", [](GqlReviewThread&) {}, true, false, Lines(Right, 9, 11)},
        {"no side: the right", [](GqlReviewThread& t) { t.DiffSide = QString(); }, true, false, Lines(Right, 9, 11)},
        {"a whole file, left side between two iterations",
         [](GqlReviewThread& t) { t.SubjectType = QStringLiteral("file"); t.DiffSide = QStringLiteral("LEFT"); t.Line.reset(); }, false,
         false, wholeFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GqlReviewThread thread = Thread();
        c.Change(thread);
        const std::optional<ReviewThread> mapped = GitHubMapper::ToThread(thread, QStringLiteral("H2"), c.Latest, c.LeftSideAllowed);
        ASSERT_TRUE(mapped);
        EXPECT_EQ(mapped->Anchor, c.Anchor);
        EXPECT_EQ(mapped->Id, QStringLiteral("T:7"));
    }
}

TEST(GitHubReviewMappingTest, ThreadsWithoutIdPathOrIdentifiedCommentAreLeftOut)
{
    struct Case
    {
        const char* Name;
        std::function<void(GqlReviewThread&)> Change;
        const char* Id; // none: left out
        std::size_t Comments = 0;
    };
    const Case cases[] = {
        {"no id", [](GqlReviewThread& t) { t.Id.clear(); }, nullptr},
        {"no path", [](GqlReviewThread& t) { t.Path = QString(); }, nullptr},
        {"no comments", [](GqlReviewThread& t) { t.Comments.reset(); }, nullptr},
        {"no comment with a database id", [](GqlReviewThread& t) { t.Comments->Nodes = {CommentOn(std::nullopt)}; }, nullptr},
        {"the first comment without one", [](GqlReviewThread& t) { t.Comments->Nodes = {CommentOn(std::nullopt), CommentOn(9)}; }, "T:9", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GqlReviewThread thread = Thread();
        c.Change(thread);
        const std::optional<ReviewThread> mapped = GitHubMapper::ToThread(thread, QStringLiteral("H2"), true, true);
        ASSERT_EQ(mapped.has_value(), c.Id != nullptr);
        if (mapped) {
            EXPECT_EQ(mapped->Id, QString::fromLatin1(c.Id));
            EXPECT_EQ(mapped->Comments.size(), c.Comments);
        }
    }
}

TEST(GitHubReviewMappingTest, MapsCommentsWithTheirFallbacks)
{
    GqlReviewThread resolved = Thread();
    resolved.IsResolved = true;
    resolved.Comments->Nodes = {GqlComment{5, QString(), Written, GqlActor{QString()}, std::nullopt}};
    const std::optional<ReviewThread> thread = GitHubMapper::ToThread(resolved, QStringLiteral("H2"), true, true);
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->Status, ThreadStatus::Resolved);
    EXPECT_EQ(thread->Comments, (std::vector<ReviewComment>{{QStringLiteral("5"), GitHubMapper::Unknown, QString(), Written, false}}));

    EXPECT_EQ(GitHubMapper::ToComment(GqlComment{}).Id, QStringLiteral("0"));
    const GhReviewComment rest{-3, QStringLiteral("hi"), GhUser{QStringLiteral("bob"), QString(), QString()}, Written};
    EXPECT_EQ(GitHubMapper::ToConversationThread(rest),
              (ReviewThread{QStringLiteral("issue:-3"), std::nullopt, ThreadStatus::Comment,
                            {{QStringLiteral("-3"), ReviewIdentity{QStringLiteral("bob"), QStringLiteral("bob")}, QStringLiteral("hi"), Written,
                              false}}}));
    EXPECT_EQ(GitHubMapper::ToComment(GhReviewComment{1, QString(), std::nullopt, Written}).Author, GitHubMapper::Unknown);
}

} // namespace
} // namespace velmor
