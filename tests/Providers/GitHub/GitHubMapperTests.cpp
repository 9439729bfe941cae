// Turning GitHub's records into review records: identities, pull requests, and the heads
// rebuilt from a pull request's timeline.
#include "Providers/GitHub/GitHubMapper.h"
#include "Providers/GitHub/GitHubUrls.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Minutes are offsets from one fixed moment, so MinuteAt(10) is 1,800,000,600 seconds after the
// Unix epoch. The cases depend on how the minutes are ordered, not on the date.
TimePoint MinuteAt(int minute)
{
    return TimePoint::FromUnixSeconds(1'800'000'000 + minute * 60);
}

GqlCommitRef Ref(const char* oid, std::optional<TimePoint> committed = std::nullopt)
{
    return {QString::fromLatin1(oid), committed};
}

// The time sits on the commit; the item's own CreatedAt and SubmittedAt stay empty.
GqlTimelineItem CommitItem(const char* oid, std::optional<TimePoint> committed = std::nullopt)
{
    GqlTimelineItem item;
    item.Typename = QStringLiteral("PullRequestCommit");
    item.Commit = Ref(oid, committed);
    return item;
}

// The commit carries no time, so a head found through a review is dated by the review itself. The
// author is filled in, yet such heads are expected without one: a reviewer is not taken for the
// person who pushed.
GqlTimelineItem ReviewItem(const char* oid, std::optional<TimePoint> submitted, std::optional<TimePoint> created = std::nullopt)
{
    GqlTimelineItem item;
    item.Typename = QStringLiteral("PullRequestReview");
    item.Commit = Ref(oid);
    item.SubmittedAt = submitted;
    item.CreatedAt = created;
    item.Author = GqlActor{QStringLiteral("reviewer")};
    return item;
}

// Unlike a reviewer, the actor does become the author of the head named by AfterCommit.
GqlTimelineItem Pushed(const char* before, const char* after, std::optional<TimePoint> at)
{
    GqlTimelineItem item;
    item.Typename = QStringLiteral("HeadRefForcePushedEvent");
    item.BeforeCommit = Ref(before);
    item.AfterCommit = Ref(after);
    item.CreatedAt = at;
    item.Actor = GqlActor{QStringLiteral("pusher")};
    return item;
}

// The head given here is the commit the pull request points at now, not the one it was opened on,
// which the mapper has to work out from the items.
GqlPullRequest Opened(TimePoint at, const char* head)
{
    GqlPullRequest pullRequest;
    pullRequest.CreatedAt = at;
    pullRequest.HeadRefOid = QString::fromLatin1(head);
    pullRequest.BaseRefOid = QStringLiteral("base");
    pullRequest.Author = GqlActor{QStringLiteral("author")};
    return pullRequest;
}

// An actor has a login and no separate name, so the login is both the id and the display name.
const std::optional<ReviewIdentity> Author = ReviewIdentity{QStringLiteral("author"), QStringLiteral("author")};
const std::optional<ReviewIdentity> Pusher = ReviewIdentity{QStringLiteral("pusher"), QStringLiteral("pusher")};

IterationHead Head(const char* commit, TimePoint at, std::optional<ReviewIdentity> author, IterationReason reason)
{
    return {QString::fromLatin1(commit), at, std::move(author), reason};
}

// The first head is dated at the opening and credited to the author. Its commit is the one the
// earliest force push replaced; without such a push, the last commit made before the opening; if
// the commits are all newer, the first one listed; with no usable item, the current head.
TEST(GitHubMapperTest, RebuildsTheHeadsFromTheTimeline)
{
    using enum IterationReason;
    struct Case
    {
        const char* Name;
        GqlPullRequest PullRequest;
        // Reviews and force pushes need not be listed in time order: the case with two pushes
        // lists minute 40 before 30 and 20, and its heads still come out by time.
        std::vector<GqlTimelineItem> Items;
        std::vector<IterationHead> Expected;
    };
    // Later heads come from reviews and force pushes, each added when its commit differs from the
    // head before it. The current head closes the list if it is not already last, dated at its
    // commit time or, when that is earlier, at the time of the head before it: with B committed at
    // 8 and A reviewed at 30, B returns at 30. A listed commit adds no head by itself, so a commit
    // B made at 16 and reviewed at 20 is dated 20.
    const Case cases[] = {
        {"opened on A, nothing since", Opened(MinuteAt(10), "A"), {CommitItem("A", MinuteAt(5))}, {Head("A", MinuteAt(10), Author, Create)}},
        {"opened on A, pushed to B: B at its commit time", Opened(MinuteAt(10), "B"), {CommitItem("A", MinuteAt(5)), CommitItem("B", MinuteAt(20))},
         {Head("A", MinuteAt(10), Author, Create), Head("B", MinuteAt(20), std::nullopt, Push)}},
        {"the last commit made before the opening is the first head", Opened(MinuteAt(10), "B"), {CommitItem("A", MinuteAt(5)), CommitItem("B", MinuteAt(8))},
         {Head("B", MinuteAt(10), Author, Create)}},
        {"a review on an older commit comes back to it", Opened(MinuteAt(10), "B"), {CommitItem("A", MinuteAt(5)), CommitItem("B", MinuteAt(8)), ReviewItem("A", MinuteAt(30))},
         {Head("B", MinuteAt(10), Author, Create), Head("A", MinuteAt(30), std::nullopt, Push), Head("B", MinuteAt(30), std::nullopt, Push)}},
        {"reviews on A then on B, now at C", Opened(MinuteAt(10), "C"),
         {CommitItem("A", MinuteAt(5)), ReviewItem("A", MinuteAt(15)), CommitItem("B", MinuteAt(16)), ReviewItem("B", MinuteAt(20)), ReviewItem("B", MinuteAt(21)), CommitItem("C", MinuteAt(25))},
         {Head("A", MinuteAt(10), Author, Create), Head("B", MinuteAt(20), std::nullopt, Push), Head("C", MinuteAt(25), std::nullopt, Push)}},
        {"a review's creation time stands in for its submission", Opened(MinuteAt(10), "B"),
         {CommitItem("A", MinuteAt(5)), ReviewItem("B", std::nullopt, MinuteAt(12))},
         {Head("A", MinuteAt(10), Author, Create), Head("B", MinuteAt(12), std::nullopt, Push)}},
        {"a force push from A to D", Opened(MinuteAt(10), "D"), {CommitItem("D", MinuteAt(30)), Pushed("A", "D", MinuteAt(20))},
         {Head("A", MinuteAt(10), Author, Create), Head("D", MinuteAt(20), Pusher, ForcePush)}},
        {"the earliest force push names the first head", Opened(MinuteAt(10), "F"),
         {CommitItem("X", MinuteAt(1)), Pushed("E", "F", MinuteAt(40)), Pushed("A", "E", MinuteAt(30)), ReviewItem("B", MinuteAt(20))},
         {Head("A", MinuteAt(10), Author, Create), Head("B", MinuteAt(20), std::nullopt, Push), Head("E", MinuteAt(30), Pusher, ForcePush),
          Head("F", MinuteAt(40), Pusher, ForcePush)}},
        {"every commit newer than the opening: the first listed", Opened(MinuteAt(10), "B"), {CommitItem("A", MinuteAt(11)), CommitItem("B", MinuteAt(12))},
         {Head("A", MinuteAt(10), Author, Create), Head("B", MinuteAt(12), std::nullopt, Push)}},
        {"only the preceding head is compared: B, B, C, B", Opened(MinuteAt(10), "B"),
         {CommitItem("A", MinuteAt(1)), ReviewItem("B", MinuteAt(11)), ReviewItem("B", MinuteAt(12)), ReviewItem("C", MinuteAt(13)), ReviewItem("B", MinuteAt(14))},
         {Head("A", MinuteAt(10), Author, Create), Head("B", MinuteAt(11), std::nullopt, Push), Head("C", MinuteAt(13), std::nullopt, Push),
          Head("B", MinuteAt(14), std::nullopt, Push)}},
        {"early, timeless and unusable items are dropped", Opened(MinuteAt(10), "A"),
         {CommitItem("A", MinuteAt(1)), ReviewItem("Z", MinuteAt(9)), ReviewItem("Y", std::nullopt), Pushed("", "W", std::nullopt), CommitItem("", MinuteAt(2)),
          ReviewItem("", MinuteAt(20))},
         {Head("A", MinuteAt(10), Author, Create)}},
        {"no usable item: the current head", Opened(MinuteAt(10), "H"), {}, {Head("H", MinuteAt(10), Author, Create)}},
        {"nothing at all: an empty head", Opened(MinuteAt(10), ""), {}, {Head("", MinuteAt(10), Author, Create)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Whole lists are compared, so a surplus head fails too. Among the dropped items, the
        // review of Z at 9 is earlier than the opening, Y has no time, and the empty commit at 2
        // would otherwise beat A, made at 1, as the last commit before the opening.
        EXPECT_EQ(GitHubMapper::ToIterationHeads(c.PullRequest, c.Items), c.Expected);
    }
}

TEST(GitHubMapperTest, MapsPullRequestsWithTheirFallbacks)
{
    const RepositoryRef repository = GitHubUrls::Repository(QStringLiteral("github.com"), QStringLiteral("o"), QStringLiteral("r"));
    RepositoryRef slashed = repository;
    slashed.WebUrl = QUrl(QStringLiteral("https://github.com/o/r//"));
    struct Case
    {
        const char* Name;
        // Points at one of the two locals above, which outlive the cases.
        const RepositoryRef* Repository;
        GhPullRequest Read;
        PullRequestStatus Status;
        const char* WebUrl;
    };
    GhPullRequest full{7, QStringLiteral("Title"), QStringLiteral("Body"), QStringLiteral("open"), true, std::nullopt,
                       GhUser{QStringLiteral("octo"), QStringLiteral("Octo Cat"), QString()}, TimePoint::FromUnixSeconds(5),
                       GhBranch{QStringLiteral("feature"), {}, {}}, GhBranch{QStringLiteral("main"), {}, {}},
                       QStringLiteral("https://github.com/o/r/pull/7")};
    // GitHub reports a merged pull request as closed, so the merge time separates Completed from
    // Abandoned. The state is spelled in different cases here because the mapping must not depend
    // on them.
    GhPullRequest merged = full;
    merged.State = QStringLiteral("Closed");
    merged.MergedAt = TimePoint::FromUnixSeconds(9);
    GhPullRequest abandoned = full;
    abandoned.State = QStringLiteral("CLOSED");
    // An unknown state counts as Active, and a record without an address of its own gets one built
    // from the repository and the number.
    GhPullRequest bare;
    bare.Number = 3;
    bare.State = QStringLiteral("weird");
    const Case cases[] = {
        {"open", &repository, full, PullRequestStatus::Active, "https://github.com/o/r/pull/7"},
        {"closed with a merge time", &repository, merged, PullRequestStatus::Completed, "https://github.com/o/r/pull/7"},
        {"closed without one", &repository, abandoned, PullRequestStatus::Abandoned, "https://github.com/o/r/pull/7"},
        {"nothing but a number", &slashed, bare, PullRequestStatus::Active, "https://github.com/o/r/pull/3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const PullRequest mapped = GitHubMapper::ToPullRequest(*c.Repository, c.Read);
        // The reference keeps the repository as it was passed in, trailing slashes included.
        EXPECT_EQ(mapped.Ref, (PullRequestRef{*c.Repository, c.Read.Number}));
        EXPECT_EQ(mapped.Status, c.Status);
        EXPECT_EQ(mapped.WebUrl, QUrl(QString::fromLatin1(c.WebUrl)));
    }
    const PullRequest mappedFull = GitHubMapper::ToPullRequest(repository, full);
    EXPECT_EQ(mappedFull.Author, (ReviewIdentity{QStringLiteral("octo"), QStringLiteral("Octo Cat")}));
    EXPECT_EQ(mappedFull.Title, QStringLiteral("Title"));
    EXPECT_EQ(mappedFull.Description, QStringLiteral("Body"));
    EXPECT_TRUE(mappedFull.IsDraft);
    EXPECT_EQ(mappedFull.SourceBranch, QStringLiteral("feature"));
    EXPECT_EQ(mappedFull.TargetBranch, QStringLiteral("main"));
    EXPECT_EQ(mappedFull.CreatedAt, TimePoint::FromUnixSeconds(5));

    // A record without a user gets the shared Unknown identity, and its missing texts and branches
    // come out empty.
    const PullRequest mappedBare = GitHubMapper::ToPullRequest(repository, bare);
    EXPECT_EQ(mappedBare.Author, GitHubMapper::Unknown);
    EXPECT_EQ(mappedBare.Author.DisplayName, QStringLiteral("Unknown"));
    EXPECT_TRUE(mappedBare.Title.isEmpty() && mappedBare.Description.isEmpty());
    EXPECT_TRUE(mappedBare.SourceBranch.isEmpty() && mappedBare.TargetBranch.isEmpty());
}

// The login serves as the id, so without one there is no identity, even if a name is given. An
// empty name gives way to the login. Each call spells out the optional's type, which tells a user
// from an actor even when it is empty.
TEST(GitHubMapperTest, IdentitiesNeedALogin)
{
    EXPECT_EQ(GitHubMapper::ToIdentity(std::optional<GhUser>(GhUser{QStringLiteral("octo"), QStringLiteral(""), {}})),
              (ReviewIdentity{QStringLiteral("octo"), QStringLiteral("octo")}));
    EXPECT_FALSE(GitHubMapper::ToIdentity(std::optional<GhUser>(GhUser{QStringLiteral(""), QStringLiteral("Name"), {}})));
    EXPECT_FALSE(GitHubMapper::ToIdentity(std::optional<GhUser>()));
    EXPECT_EQ(GitHubMapper::ToIdentity(std::optional<GqlActor>(GqlActor{QStringLiteral("octo")})),
              (ReviewIdentity{QStringLiteral("octo"), QStringLiteral("octo")}));
    EXPECT_FALSE(GitHubMapper::ToIdentity(std::optional<GqlActor>(GqlActor{})));
}

} // namespace
} // namespace velmor
