// Turning GitHub's review records into review records: threads placed for the compared
// iteration, comments, reviewers, checks and inbox rows.
#include "Providers/GitHub/GitHubMapper.h"
#include "Providers/GitHub/GitHubUrls.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmor {
namespace {

// One fixed time for every comment and search result, so expected values can repeat it exactly.
const TimePoint Written = TimePoint::FromUnixSeconds(1'800'000'000);

// Each comment remembers the commit it was written on. "H2" is also the head that the thread tests
// pass to the mapper, so a comment made with "H1" counts as written on another iteration.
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

// Start and end are already counted from 0. The path is the one Thread() uses.
ThreadAnchor AnchorLines(ThreadSide side, int start, int end)
{
    return ThreadAnchor{QStringLiteral("a.cpp"), side, start, end};
}

// Every case starts from the same thread and changes one aspect. The mapper has to choose between
// current lines, original lines and no anchor at all.
TEST(GitHubReviewMappingTest, PlacesThreadsForTheComparedIteration)
{
    using enum ThreadSide;
    // A thread on a whole file is marked by -1 for both lines, on the right side whatever side the
    // thread names.
    const ThreadAnchor wholeFile = AnchorLines(Right, -1, -1);
    struct Case
    {
        const char* Name;
        std::function<void(GqlReviewThread&)> Change;
        // Whether the compared iteration is the newest one. Current lines are valid only there.
        bool Latest;
        // False when two iterations are compared: the left side is then an older iteration and not
        // the target branch, so left-side lines do not fit it.
        bool LeftSideAllowed;
        std::optional<ThreadAnchor> Anchor;
    };
    const Case cases[] = {
        {"the latest iteration: current lines", [](GqlReviewThread&) {}, true, true, AnchorLines(Right, 9, 11)},
        {"the latest iteration, one line", [](GqlReviewThread& t) { t.StartLine.reset(); }, true, true, AnchorLines(Right, 11, 11)},
        {"line 0 stays at 0", [](GqlReviewThread& t) { t.Line = 0; t.StartLine.reset(); }, true, true, AnchorLines(Right, 0, 0)},
        {"the latest without current lines, written on its head", [](GqlReviewThread& t) { t.Line.reset(); }, true, true,
         AnchorLines(Right, 19, 21)},
        {"the latest without current lines, written on an older head",
         [](GqlReviewThread& t) { t.Line.reset(); t.Comments->Nodes = {CommentOn(7, "H1")}; }, true, true, std::nullopt},
        {"the iteration it was written on: original lines", [](GqlReviewThread&) {}, false, true, AnchorLines(Right, 19, 21)},
        {"another older iteration: none, even with current lines",
         [](GqlReviewThread& t) { t.Comments->Nodes = {CommentOn(7, "H1")}; }, false, true, std::nullopt},
        {"the left side against the target branch", [](GqlReviewThread& t) { t.DiffSide = QStringLiteral("LEFT"); }, true, true,
         AnchorLines(Left, 9, 11)},
        {"the left side in lower case", [](GqlReviewThread& t) { t.DiffSide = QStringLiteral("left"); }, true, true, AnchorLines(Left, 9, 11)},
        {"the left side between two iterations: none", [](GqlReviewThread& t) { t.DiffSide = QStringLiteral("LEFT"); }, true, false,
         std::nullopt},
        {"the right side between two iterations", [](GqlReviewThread&) {}, true, false, AnchorLines(Right, 9, 11)},
        {"no side: the right", [](GqlReviewThread& t) { t.DiffSide = QString(); }, true, false, AnchorLines(Right, 9, 11)},
        {"a whole file, left side between two iterations",
         [](GqlReviewThread& t) { t.SubjectType = QStringLiteral("file"); t.DiffSide = QStringLiteral("LEFT"); t.Line.reset(); }, false,
         false, wholeFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GqlReviewThread thread = Thread();
        c.Change(thread);
        const std::optional<ReviewThread> mapped = GitHubMapper::ToThread(thread, QStringLiteral("H2"), c.Latest, c.LeftSideAllowed);
        // A thread that cannot be placed is still returned, just without an anchor, so its
        // comments are not lost.
        ASSERT_TRUE(mapped);
        EXPECT_EQ(mapped->Anchor, c.Anchor);
        // The id joins the thread's id with the database id of its first comment, here 7 in every
        // case.
        EXPECT_EQ(mapped->Id, QStringLiteral("T:7"));
    }
}

// Without an id, a path or at least one comment with a database id, the mapper returns nothing, in
// contrast to a thread that merely has no position.
TEST(GitHubReviewMappingTest, ThreadsWithoutIdPathOrIdentifiedCommentAreLeftOut)
{
    struct Case
    {
        const char* Name;
        std::function<void(GqlReviewThread&)> Change;
        const char* Id; // none: left out
        std::size_t Comments = 0;
    };
    // In the last case the comment without a database id is dropped and the next one takes its
    // place in the thread's id: "T:9", with one comment left.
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
        // A null Id stands for "left out", so the string is read below only when it is set.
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
    // A comment with a null body, an empty login and no commit. The thread is still placed by its
    // current lines, since the commit matters only for the original ones.
    resolved.Comments->Nodes = {GqlComment{5, QString(), Written, GqlActor{QString()}, std::nullopt}};
    const std::optional<ReviewThread> thread = GitHubMapper::ToThread(resolved, QStringLiteral("H2"), true, true);
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->Status, ThreadStatus::Resolved);
    // The database id 5 becomes the text "5", and an empty login becomes the shared Unknown
    // identity.
    EXPECT_EQ(thread->Comments, (std::vector<ReviewComment>{{QStringLiteral("5"), GitHubMapper::Unknown, QString(), Written, false}}));

    // A comment without a database id maps to "0" when converted directly; ToThread leaves such
    // comments out beforehand.
    EXPECT_EQ(GitHubMapper::ToComment(GqlComment{}).Id, QStringLiteral("0"));
    // The negative id shows that the number is turned into text with its sign, giving "-3" for the
    // comment and "issue:-3" for the thread.
    const GhReviewComment rest{-3, QStringLiteral("hi"), GhUser{QStringLiteral("bob"), QString(), QString()}, Written};
    // A conversation comment becomes a thread of its own: no anchor, the status Comment and
    // exactly one comment. The "issue:" prefix keeps its id apart from those of code threads such
    // as "T:7".
    EXPECT_EQ(GitHubMapper::ToConversationThread(rest),
              (ReviewThread{QStringLiteral("issue:-3"), std::nullopt, ThreadStatus::Comment,
                            {{QStringLiteral("-3"), ReviewIdentity{QStringLiteral("bob"), QStringLiteral("bob")}, QStringLiteral("hi"), Written,
                              false}}}));
    // A record without any user is treated like one with an empty login.
    EXPECT_EQ(GitHubMapper::ToComment(GhReviewComment{1, QString(), std::nullopt, Written}).Author, GitHubMapper::Unknown);
}

// The minute is added to the fixed base time: minute 2 gives 1'800'000'120. Without a minute the
// review has no time. Every review has the id 1, so the id cannot decide the order.
GhReview ReviewBy(const char* login, const char* state, std::optional<int> minute)
{
    std::optional<TimePoint> at;
    if (minute)
        at = TimePoint::FromUnixSeconds(1'800'000'000 + *minute * 60);
    return GhReview{1, GhUser{QString::fromLatin1(login), QString(), QString()}, QString::fromLatin1(state), QString(), at};
}

// Without a name the id is used as the display name too, which is what the mapper does for users
// without one.
PullRequestReviewer Reviewer(const char* id, ReviewVote vote, const char* name = nullptr)
{
    const QString identity = QString::fromLatin1(id);
    return PullRequestReviewer{ReviewIdentity{identity, name ? QString::fromLatin1(name) : identity}, vote, false};
}

// The reviews are replayed in order of time, and each reviewer ends up with a single vote.
TEST(GitHubReviewMappingTest, ReducesReviewsToOneVotePerReviewer)
{
    using enum ReviewVote;
    const GhRequestedReviewers none;
    struct Case
    {
        const char* Name;
        std::vector<GhReview> Reviews;
        GhRequestedReviewers Requested;
        std::vector<PullRequestReviewer> Expected;
    };
    // A later comment leaves an approval standing, while a request for changes replaces it and a
    // dismissal sets it to None. A reviewer keeps the place of their first review, so ann stays
    // ahead of bob. A review without a time sorts first, so the approval after it wins. "ANN" is
    // not added again beside "Ann", blank users and teams are skipped, and a team without a name
    // shows its slug.
    const Case cases[] = {
        {"an approval, then a comment", {ReviewBy("ann", "APPROVED", 1), ReviewBy("ann", "COMMENTED", 2)}, none, {Reviewer("ann", Approved)}},
        {"approved, then changes requested", {ReviewBy("ann", "APPROVED", 1), ReviewBy("ann", "CHANGES_REQUESTED", 2)}, none,
         {Reviewer("ann", WaitingForAuthor)}},
        {"listed out of order", {ReviewBy("ann", "APPROVED", 2), ReviewBy("ann", "CHANGES_REQUESTED", 1)}, none, {Reviewer("ann", Approved)}},
        {"dismissed in the first one's place", {ReviewBy("ann", "approved", 1), ReviewBy("bob", "COMMENTED", 2), ReviewBy("ann", "Dismissed", 3)},
         none, {Reviewer("ann", None), Reviewer("bob", None)}},
        {"a pending review comes first", {ReviewBy("ann", "APPROVED", 1), ReviewBy("ann", "PENDING", std::nullopt)}, none,
         {Reviewer("ann", Approved)}},
        {"requested users and teams after the reviewers, once each",
         {ReviewBy("Ann", "APPROVED", 1), ReviewBy("", "APPROVED", 2)},
         GhRequestedReviewers{{GhUser{QStringLiteral("ANN"), QString(), QString()}, GhUser{QStringLiteral("cy"), QStringLiteral("Cy C"), QString()},
                               GhUser{}},
                              {GhTeam{QStringLiteral("core"), QString()}, GhTeam{QStringLiteral("docs"), QStringLiteral("Docs team")}, GhTeam{}}},
         {Reviewer("Ann", Approved), Reviewer("cy", None, "Cy C"), Reviewer("team:core", None, "core"),
          Reviewer("team:docs", None, "Docs team")}},
        {"nothing", {}, none, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The order is compared too: reviewers first, then requested users, then teams.
        EXPECT_EQ(GitHubMapper::ToReviewers(c.Reviews, c.Requested), c.Expected);
    }
}

// Leaves the context and state fields empty, which belong to the other kind of check.
GqlCheckContext CheckRun(const char* name, const char* status, const char* conclusion, bool required = false)
{
    return GqlCheckContext{QStringLiteral("CheckRun"), QString::fromLatin1(name), QString::fromLatin1(status), QString::fromLatin1(conclusion),
                           QString(), QString(), required};
}

// The type name is a parameter so that tests can build a context whose type does not fit its
// fields.
GqlCheckContext StatusContext(const char* typeName, const char* context, const char* state)
{
    return GqlCheckContext{QString::fromLatin1(typeName), QString(), QString(), QString(), QString::fromLatin1(context),
                           QString::fromLatin1(state), false};
}

// Covers the policy made from the review decision, the ones made from checks, and the order in
// which they are put together.
TEST(GitHubReviewMappingTest, TurnsTheReviewDecisionAndChecksIntoPolicies)
{
    using enum PolicyStatus;
    // A completed run is judged by its conclusion, and one without a conclusion counts as
    // Rejected. An unfinished run is Running when in progress and otherwise Queued. States and
    // conclusions ignore case, but the type name does not: "checkrun" is read as a status context,
    // so its state "EXPECTED" gives Queued.
    const std::pair<GqlCheckContext, PolicyStatus> contexts[] = {
        {CheckRun("ok", "completed", "success"), Approved},       {CheckRun("neutral", "COMPLETED", "NEUTRAL"), Approved},
        {CheckRun("skipped", "COMPLETED", "SKIPPED"), Approved},  {CheckRun("stale", "COMPLETED", "STALE"), NotApplicable},
        {CheckRun("failed", "COMPLETED", "FAILURE"), Rejected},   {CheckRun("timed out", "COMPLETED", "TIMED_OUT"), Rejected},
        {CheckRun("no conclusion", "COMPLETED", ""), Rejected},   {CheckRun("running", "IN_PROGRESS", ""), Running},
        {CheckRun("waiting", "WAITING", ""), Queued},             {CheckRun("queued", "", ""), Queued},
        {StatusContext("StatusContext", "green", "SUCCESS"), Approved}, {StatusContext("StatusContext", "red", "failure"), Rejected},
        {StatusContext("StatusContext", "broken", "ERROR"), Rejected},  {StatusContext("StatusContext", "pending", "PENDING"), Queued},
        {StatusContext("checkrun", "other case", "EXPECTED"), Queued},
    };
    GqlPullRequest pullRequest;
    pullRequest.ReviewDecision = QStringLiteral("changes_requested");
    std::vector<GqlCheckContext> nodes;
    // The review decision comes first and is blocking. It is given in lower case above to show
    // that case does not matter there either.
    std::vector<PolicyEvaluation> expected = {{QStringLiteral("Changes requested"), Rejected, true}};
    for (const auto& [context, status] : contexts) {
        nodes.push_back(context);
        // Builds the expected list in step with the nodes. A check run is named by its Name,
        // everything else by its Context.
        expected.push_back({context.Typename == QLatin1String("CheckRun") ? context.Name : context.Context, status, false});
    }
    nodes.push_back(CheckRun("", "COMPLETED", "SUCCESS"));            // no name: left out
    nodes.push_back(StatusContext("CheckRun", "named by context", "")); // a check run is named by its Name only
    // Marks the first check as required. Its policy is at index 1 of the expected list, because
    // index 0 holds the review decision.
    nodes.front().IsRequired = true;
    expected[1].IsBlocking = true;
    const GqlCommit head{GqlStatusRollup{GqlConnection<GqlCheckContext>{std::nullopt, nodes}}};
    // The first commit has no checks and the second holds them all, so reading just the first
    // commit would give no check policies.
    pullRequest.Commits = GqlConnection<GqlCommitNode>{std::nullopt, {GqlCommitNode{GqlCommit{}}, GqlCommitNode{head}}};
    EXPECT_EQ(GitHubMapper::ToPolicies(pullRequest), expected);

    // A required review that is still outstanding counts as Rejected, not Queued. An empty or
    // unknown decision adds no policy at all.
    const std::pair<const char*, std::vector<PolicyEvaluation>> decisions[] = {
        {"REVIEW_REQUIRED", {{QStringLiteral("Required reviews"), Rejected, true}}},
        {"APPROVED", {{QStringLiteral("Required reviews"), Approved, true}}},
        {"", {}},
        {"SOMETHING_NEW", {}},
    };
    for (const auto& [decision, policies] : decisions) {
        SCOPED_TRACE(decision);
        // With no commits set there are no checks, so the result is the decision's policy alone.
        GqlPullRequest withoutChecks;
        withoutChecks.ReviewDecision = QString::fromLatin1(decision);
        EXPECT_EQ(GitHubMapper::ToPolicies(withoutChecks), policies);
    }
}

// The author is spelled "Author" while most cases use the viewer "author", so matching has to
// ignore case. No address is set, so it must be derived.
GqlSearchPullRequest SearchResult()
{
    GqlSearchPullRequest found;
    found.Number = 4;
    found.Title = QStringLiteral("Fix");
    found.CreatedAt = Written;
    found.State = QStringLiteral("OPEN");
    found.Author = GqlActor{QStringLiteral("Author")};
    found.Repository = GqlSearchRepository{QStringLiteral("tool"), GqlActor{QStringLiteral("team")}};
    return found;
}

TEST(GitHubReviewMappingTest, BuildsInboxRowsSeenFromTheViewer)
{
    using enum ReviewVote;
    struct Case
    {
        const char* Name;
        std::function<void(GqlSearchPullRequest&)> Change;
        // These three flags tell the mapper how the viewer is involved. They are passed in beside
        // the record, which need not show the involvement itself.
        bool Requested = false;
        bool Reviewed = false;
        bool Mentioned = false;
        std::function<void(const PullRequestSummary&)> Check;
    };
    // A request that names a team and no user: the viewer's login appears nowhere in it.
    const auto teamRequest = [](GqlSearchPullRequest& f) {
        f.ReviewRequests = GqlConnection<GqlReviewRequest>{
            std::nullopt, {GqlReviewRequest{GqlRequestedReviewer{QString(), QStringLiteral("core"), QString()}}}};
    };
    const Case cases[] = {
        {"the viewer's own pull request, login in other case", [](GqlSearchPullRequest&) {}, false, false, false,
         [](const PullRequestSummary& s) { EXPECT_TRUE(s.IsAuthor); EXPECT_FALSE(s.IsReviewer); }},
        {"requested from a team only", teamRequest, true, false, false,
         [](const PullRequestSummary& s) {
             // The Requested flag alone makes the viewer a reviewer here, since the list holds
             // nothing but the team. With no review of their own, their vote is None.
             EXPECT_TRUE(s.IsReviewer);
             EXPECT_EQ(s.MyVote, None);
             EXPECT_EQ(s.Reviewers, (std::vector<PullRequestReviewer>{Reviewer("team:core", None, "core")}));
         }},
        {"reviewed and approved by the viewer",
         [](GqlSearchPullRequest& f) {
             // With no author the viewer cannot be the author, and the row shows the Unknown
             // identity.
             f.Author.reset();
             // The two reviews differ only in the case of the login, so they count as one person,
             // whose approval outweighs the comment.
             f.LatestReviews = GqlConnection<GqlLatestReview>{
                 std::nullopt, {GqlLatestReview{GqlActor{QStringLiteral("AUTHOR")}, QStringLiteral("COMMENTED")},
                                GqlLatestReview{GqlActor{QStringLiteral("author")}, QStringLiteral("approved")}}};
             // The same person is also requested, which must not add a second entry or reset the
             // vote.
             f.ReviewRequests = GqlConnection<GqlReviewRequest>{
                 std::nullopt, {GqlReviewRequest{GqlRequestedReviewer{QStringLiteral("Author"), QString(), QString()}}}};
         },
         false, true, false,
         [](const PullRequestSummary& s) {
             EXPECT_TRUE(s.IsReviewer);
             // The vote is taken from the viewer's entry among the reviewers, found without regard
             // to case.
             EXPECT_EQ(s.MyVote, Approved);
             EXPECT_EQ(s.Reviewers, (std::vector<PullRequestReviewer>{Reviewer("author", Approved)}));
             EXPECT_FALSE(s.IsAuthor);
             EXPECT_EQ(s.PullRequest.Author, GitHubMapper::Unknown);
         }},
        {"mentioned, merged", [](GqlSearchPullRequest& f) { f.State = QStringLiteral("merged"); }, false, false, true,
         [](const PullRequestSummary& s) { EXPECT_TRUE(s.MentionsMe); EXPECT_EQ(s.PullRequest.Status, PullRequestStatus::Completed); }},
        {"closed, with its own address",
         [](GqlSearchPullRequest& f) { f.State = QStringLiteral("CLOSED"); f.Url = QStringLiteral("https://github.com/team/tool/pull/4#x"); },
         false, false, false,
         [](const PullRequestSummary& s) {
             // Closed and merged are told apart: "CLOSED" becomes Abandoned, while "merged" in the
             // case above becomes Completed.
             EXPECT_EQ(s.PullRequest.Status, PullRequestStatus::Abandoned);
             // An address in the record is kept as it is. The "#x" proves that it was not rebuilt
             // from the repository and number.
             EXPECT_EQ(s.PullRequest.WebUrl, QUrl(QStringLiteral("https://github.com/team/tool/pull/4#x")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GqlSearchPullRequest found = SearchResult();
        c.Change(found);
        const std::optional<PullRequestSummary> summary =
            GitHubMapper::ToSummary(found, QStringLiteral("github.com"), QStringLiteral("author"), c.Requested, c.Reviewed, c.Mentioned);
        // Check dereferences the summary, so the test must stop here if there is none.
        ASSERT_TRUE(summary);
        c.Check(*summary);
    }

    // The viewer "me" has no part in this pull request, so this row checks the fields that do not
    // depend on the viewer.
    const std::optional<PullRequestSummary> plain =
        GitHubMapper::ToSummary(SearchResult(), QStringLiteral("github.com"), QStringLiteral("me"), false, false, false);
    ASSERT_TRUE(plain);
    // The repository reference is put together from the owner's login, the repository's name and
    // the host passed in.
    EXPECT_EQ(plain->PullRequest.Ref,
              (PullRequestRef{GitHubUrls::Repository(QStringLiteral("github.com"), QStringLiteral("team"), QStringLiteral("tool")), 4}));
    EXPECT_EQ(plain->PullRequest.WebUrl, QUrl(QStringLiteral("https://github.com/team/tool/pull/4")));
    EXPECT_EQ(plain->PullRequest.Status, PullRequestStatus::Active);

    // Each change removes one part needed to build the reference: the number, the repository, its
    // name, its owner or the owner's login.
    const std::function<void(GqlSearchPullRequest&)> unusable[] = {
        [](GqlSearchPullRequest& f) { f.Number = 0; },
        [](GqlSearchPullRequest& f) { f.Repository.reset(); },
        [](GqlSearchPullRequest& f) { f.Repository->Name.clear(); },
        [](GqlSearchPullRequest& f) { f.Repository->Owner.reset(); },
        [](GqlSearchPullRequest& f) { f.Repository->Owner->Login = QString(); },
    };
    for (const auto& change : unusable) {
        GqlSearchPullRequest found = SearchResult();
        change(found);
        // All three flags are true, so being involved does not rescue a record that cannot be
        // addressed.
        EXPECT_FALSE(GitHubMapper::ToSummary(found, QStringLiteral("github.com"), QStringLiteral("me"), true, true, true));
    }
}

} // namespace
} // namespace velmor
