// Submitting a review: the drafts that fit go into one pending review submitted with the
// vote, the rest are posted one by one first; votes on their own; and which drafts fit.
#include "GitHubFakes.h"
#include "GitHubTestBench.h"

#include "Foundation/OperationCanceledException.h"
#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace test;
using Kind = PullRequestProviderErrorKind;

// Opened on A (iteration 1), now at B (iteration 2, the latest).
FakeExchange TwoIterationTimeline()
{
    // A is dated the day before the pull request's createdAt and B the day after it, so one commit
    // lies on each side of the opening.
    const Json nodes = Json::array({{{"__typename", "PullRequestCommit"}, {"commit", {{"oid", "A"}, {"committedDate", "2025-12-31T00:00:00Z"}}}},
                                    {{"__typename", "PullRequestCommit"}, {"commit", {{"oid", "B"}, {"committedDate", "2026-01-02T00:00:00Z"}}}}});
    // The head is B, the last node of the timeline, and hasNextPage is false, so a single answer
    // serves the whole timeline.
    const Json pullRequest = {{"createdAt", "2026-01-01T00:00:00Z"}, {"headRefOid", "B"}, {"author", {{"login", "author"}}},
                              {"timelineItems", {{"pageInfo", {{"hasNextPage", false}}}, {"nodes", nodes}}}};
    return GraphQlAnswer("PullRequestTimeline", Json{{"repository", {{"pullRequest", pullRequest}}}});
}

// A comment in the REST shape. The user has a login but no name, so an identity built from it has
// nothing but "me" to show.
Json RestComment(int id)
{
    return {{"id", id}, {"body", "b"}, {"user", {{"login", "me"}}}, {"created_at", WrittenAt}};
}

// The GraphQL counterpart of RestComment. The number sits under databaseId here, and it is this
// number, as text, that the tests expect as the id of a posted comment.
Json GqlComment(int id)
{
    return {{"databaseId", id}, {"body", "b"}, {"createdAt", WrittenAt}, {"author", {{"login", "me"}}}};
}

// The answer carries two ids: "NEW" for the thread and commentId for its first comment. The
// submission has to report the comment's id, so a test that sees "NEW" in Posted has caught a
// mix-up.
FakeExchange ThreadAdded(int commentId)
{
    return GraphQlAnswer("AddReviewThread", {{"result", {{"thread", {{"id", "NEW"}, {"comments", {{"nodes", {GqlComment(commentId)}}}}}}}}});
}

FakeExchange ReplyAdded(int commentId)
{
    return GraphQlAnswer("AddReviewReply", {{"result", {{"comment", GqlComment(commentId)}}}});
}

// This read gives the provider the node id "PR_node". AddReview sends it as pullRequestId, because
// the mutation does not take the owner, name and number that the other requests use.
FakeExchange MergeSettings()
{
    return GraphQlAnswer("PullRequestMergeSettings", {{"repository", {{"pullRequest", {{"createdAt", WrittenAt}, {"id", "PR_node"}}}}}});
}

// One shape serves AddReview, SubmitReview and DeleteReview. The id PRR_1 from the first of them
// has to come back as reviewId in each later request of that review.
FakeExchange ReviewAnswer(const char* document)
{
    return GraphQlAnswer(document, {{"result", {{"pullRequestReview", {{"id", "PRR_1"}}}}}});
}

// The content is derived from the id, so a request body shows which draft it carries: "range" is
// sent as "text of range". Without a base iteration the draft belongs to a comparison with the
// target branch.
CommentDraft Draft(const char* id, std::optional<QString> threadId, std::optional<ThreadAnchor> anchor, int iteration,
                   std::optional<int> base = std::nullopt)
{
    CommentDraft draft;
    draft.Id = QString::fromLatin1(id);
    draft.Content = QStringLiteral("text of ") + draft.Id;
    draft.ThreadId = std::move(threadId);
    draft.Anchor = std::move(anchor);
    draft.Iteration = iteration;
    draft.BaseIteration = base;
    return draft;
}

ThreadAnchor Lines(ThreadSide side, int start, int end)
{
    return ThreadAnchor{QStringLiteral("src/a.cpp"), side, start, end};
}

// The ids come in the order in which Posted iterates. The tests compare lists of one id, so they
// do not depend on that order.
std::vector<QString> PostedIds(const ReviewSubmissionResult& result)
{
    std::vector<QString> ids;
    for (const auto& [id, comment] : result.Posted)
        ids.push_back(id);
    return ids;
}

// The variables that name PullRequest9 in a GraphQL read. Request bodies are compared as whole
// text, so the order of the keys counts as well as their values.
const Json PullRequestVariables = {{"owner", "octo"}, {"name", "r"}, {"number", 9}};

// The drafts are split into two groups, and each group keeps the order of the submission. The
// first two go out alone before any review exists; the other four enter the pending review, and
// its submission carries the vote.
TEST(GitHubReviewsTest, PostsTheOtherDraftsFirstThenOneReviewWithTheVote)
{
    GitHubTestBench bench;
    FakeHttpServer& api = WithToken(bench).Api();
    api.Add(TwoIterationTimeline());
    api.Add(Answer("POST", "/repos/octo/r/issues/9/comments", 201, Body(RestComment(501))));
    api.Add(Answer("POST", "/repos/octo/r/pulls/9/comments", 201, Body(RestComment(502))));
    // An empty thread list and an empty conversation answer the re-read that follows the new
    // thread on iteration 1. Its comment is not found there, so the expected id 502 can come only
    // from the answer to the POST.
    api.Add(GraphQlAnswer("PullRequestThreads", {{"repository", {{"pullRequest", {{"reviewThreads", {{"nodes", Json::array()}}}}}}}}));
    api.Add(Answer("GET", "/repos/octo/r/issues/9/comments?per_page=100", 200, "[]"));
    api.Add(MergeSettings());
    api.Add(ReviewAnswer("AddReview"));
    api.Add(ReplyAdded(601));
    // These three exchanges look alike, and are used up in the order they were added. That is how
    // 602, 603 and 604 belong to "range", "left line" and "file".
    api.Add(ThreadAdded(602));
    api.Add(ThreadAdded(603));
    api.Add(ThreadAdded(604));
    api.Add(ReviewAnswer("SubmitReview"));

    ReviewSubmission submission;
    // "review reply" is written on iteration 1 and still goes into the review, because a reply has
    // no position in a commit. "older iteration" has the same iteration but an anchor, so it has
    // to be posted alone against commit A.
    submission.Drafts = {
        Draft("conversation reply", QStringLiteral("issue:70"), std::nullopt, 1),
        Draft("older iteration", std::nullopt, Lines(ThreadSide::Right, 2, 2), 1),
        Draft("review reply", QStringLiteral("PRRT_1:12"), std::nullopt, 1),
        Draft("range", std::nullopt, Lines(ThreadSide::Right, 4, 6), 2, 1),
        Draft("left line", std::nullopt, Lines(ThreadSide::Left, 3, 3), 2),
        Draft("file", std::nullopt, Lines(ThreadSide::Left, -1, -1), 2, 1),
    };
    submission.Drafts.push_back(submission.Drafts[3]); // the same draft twice goes once
    submission.Vote = ReviewVote::ApprovedWithSuggestions;

    const ReviewSubmissionResult result = Await(bench.Provider().SubmitReviewAsync(PullRequest9, submission, {}, {}));
    EXPECT_FALSE(result.Failure);
    EXPECT_TRUE(result.Voted);
    // Seven drafts went in and six come out, since Posted is keyed by the draft's id.
    ASSERT_EQ(result.Posted.size(), 6u);
    EXPECT_EQ(result.Posted.at(QStringLiteral("conversation reply")).Id, QStringLiteral("501"));
    EXPECT_EQ(result.Posted.at(QStringLiteral("older iteration")).Id, QStringLiteral("502"));
    EXPECT_EQ(result.Posted.at(QStringLiteral("review reply")).Id, QStringLiteral("601"));
    EXPECT_EQ(result.Posted.at(QStringLiteral("range")).Id, QStringLiteral("602"));
    EXPECT_EQ(result.Posted.at(QStringLiteral("left line")).Id, QStringLiteral("603"));
    EXPECT_EQ(result.Posted.at(QStringLiteral("file")).Id, QStringLiteral("604"));
    // The GraphQL author has a login and no name, so the login fills both parts of the identity.
    EXPECT_EQ(result.Posted.at(QStringLiteral("file")).Author, (ReviewIdentity{QStringLiteral("me"), QStringLiteral("me")}));

    const std::vector<FakeRequest> requests = api.Requests();
    // Twelve is the timeline, two single posts, the two reads after the new thread, the merge
    // settings, AddReview, four drafts and SubmitReview. A repeated send of the doubled draft
    // would make it thirteen.
    ASSERT_EQ(requests.size(), 12u);
    EXPECT_EQ(requests[1].Body, R"({"body":"text of conversation reply"})");
    EXPECT_EQ(requests[2].Body, R"({"body":"text of older iteration","commit_id":"A","path":"src/a.cpp","line":3,"side":"RIGHT"})");
    EXPECT_EQ(requests[5].Body, GraphQlRequest("PullRequestMergeSettings", PullRequestVariables));
    // The review is tied to B, the latest commit. Drafts with a line on another commit would land
    // in the wrong place, which is why they are kept out of it.
    EXPECT_EQ(requests[6].Body, GraphQlRequest("AddReview", {{"pullRequestId", "PR_node"}, {"commitOID", "B"}}));
    // The thread id is "PRRT_1:12", but the mutation gets just the part before the colon. The
    // number after it is for the REST reply path.
    EXPECT_EQ(requests[7].Body, GraphQlRequest("AddReviewReply", {{"reviewId", "PRR_1"}, {"body", "text of review reply"}, {"threadId", "PRRT_1"}}));
    // Line is the end of the range and startLine its beginning: 6 + 1 = 7 and 4 + 1 = 5. The base
    // iteration 1 does no harm here, since the right side is the head commit in either comparison.
    EXPECT_EQ(requests[8].Body, GraphQlRequest("AddReviewThread", {{"reviewId", "PRR_1"}, {"body", "text of range"}, {"path", "src/a.cpp"},
                                                                   {"line", 7}, {"side", "RIGHT"}, {"startLine", 5}, {"startSide", "RIGHT"}}));
    // For a single line the two start fields are sent as explicit nulls, unlike the REST body,
    // which leaves them out.
    EXPECT_EQ(requests[9].Body, GraphQlRequest("AddReviewThread", {{"reviewId", "PRR_1"}, {"body", "text of left line"}, {"path", "src/a.cpp"},
                                                                   {"line", 4}, {"side", "LEFT"}, {"startLine", nullptr}, {"startSide", nullptr}}));
    // A whole file is sent with neither line nor side. That is why this draft may join the review
    // although it was written on the left side between two iterations.
    EXPECT_EQ(requests[10].Body,
              GraphQlRequest("AddReviewThread", {{"reviewId", "PRR_1"}, {"body", "text of file"}, {"path", "src/a.cpp"}, {"subjectType", "FILE"}}));
    EXPECT_EQ(requests[11].Body,
              GraphQlRequest("SubmitReview", {{"reviewId", "PRR_1"}, {"event", "APPROVE"}, {"body", "Approved with suggestions."}}));
    EXPECT_TRUE(api.Unused().empty());
}

// The review is opened when there is a vote or a fitting draft, and the event follows from the
// vote. A draft alone is submitted as COMMENT, so that it is published without approving or
// refusing anything.
TEST(GitHubReviewsTest, AVoteAloneOrDraftsAloneMakeOneReviewAndNothingMakesNone)
{
    struct Case
    {
        const char* Name;
        std::optional<ReviewVote> Vote;
        bool WithDraft;
        Json Submit; // none: no review at all
    };
    const Case cases[] = {
        {"an approval", ReviewVote::Approved, false, {{"reviewId", "PRR_1"}, {"event", "APPROVE"}, {"body", nullptr}}},
        {"changes requested", ReviewVote::Rejected, false,
         {{"reviewId", "PRR_1"}, {"event", "REQUEST_CHANGES"}, {"body", "Changes requested."}}},
        {"a draft without a vote", std::nullopt, true, {{"reviewId", "PRR_1"}, {"event", "COMMENT"}, {"body", nullptr}}},
        {"nothing", std::nullopt, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GitHubTestBench bench;
        FakeHttpServer& api = WithToken(bench).Api();
        // The timeline is read in every case, even for the empty submission, which therefore
        // counts one request and not zero.
        api.Add(OneIterationTimeline("H1"));
        if (!c.Submit.is_null()) {
            api.Add(MergeSettings());
            api.Add(ReviewAnswer("AddReview"));
            if (c.WithDraft)
                api.Add(ThreadAdded(700));
            api.Add(ReviewAnswer("SubmitReview"));
        }
        ReviewSubmission submission;
        submission.Vote = c.Vote;
        // Iteration 1 is the only one and so the latest, which lets this draft into the review
        // instead of being posted alone.
        if (c.WithDraft)
            submission.Drafts = {Draft("d", std::nullopt, Lines(ThreadSide::Right, 0, 0), 1)};

        const ReviewSubmissionResult result = Await(bench.Provider().SubmitReviewAsync(PullRequest9, submission, {}, {}));
        EXPECT_FALSE(result.Failure);
        // Voted follows the vote and not the review: the draft without a vote does submit a
        // review, yet Voted stays false.
        EXPECT_EQ(result.Voted, c.Vote.has_value());
        EXPECT_EQ(result.Posted.size(), c.WithDraft ? 1u : 0u);
        const std::vector<FakeRequest> requests = api.Requests();
        if (c.Submit.is_null()) {
            EXPECT_EQ(requests.size(), 1u);
        } else {
            // Index 2 is AddReview, after the timeline and the merge settings. The submission is
            // looked up from the back, because the draft shifts it by one place.
            EXPECT_EQ(requests.back().Body, GraphQlRequest("SubmitReview", c.Submit));
            EXPECT_EQ(requests[2].Body, GraphQlRequest("AddReview", {{"pullRequestId", "PR_node"}, {"commitOID", "H1"}}));
        }
        EXPECT_TRUE(api.Unused().empty());
    }
}

// Comments in a pending review disappear with it, so a draft that was accepted there must not
// count as posted. Both runs expect the same result: when the deletion fails too, the caller still
// gets the first error and not the one of the clean-up.
TEST(GitHubReviewsTest, AFailureInsideTheReviewDeletesItAndReportsOnlyTheDraftsPostedOneByOne)
{
    for (const bool deletionFails : {false, true}) {
        SCOPED_TRACE(deletionFails ? "the deletion fails too" : "the deletion works");
        GitHubTestBench bench;
        FakeHttpServer& api = WithToken(bench).Api();
        api.Add(OneIterationTimeline("H1"));
        api.Add(Answer("POST", "/repos/octo/r/issues/9/comments", 201, Body(RestComment(501))));
        api.Add(MergeSettings());
        api.Add(ReviewAnswer("AddReview"));
        api.Add(ThreadAdded(601));
        // The thread came back without its comment.
        api.Add(GraphQlAnswer("AddReviewThread", {{"result", {{"thread", {{"id", "NEW"}}}}}}));
        if (deletionFails) {
            // A refused GraphQL request still has status 200 and reports its error in the body.
            // The text in BodyContains ties this answer to the DeleteReview document, as other
            // requests of the test go to the same address.
            FakeExchange refused = Answer("POST", "/graphql", 200, R"({"errors": [{"message": "Something went wrong."}]})");
            refused.BodyContains = {" DeleteReview("};
            api.Add(refused);
        } else {
            api.Add(ReviewAnswer("DeleteReview"));
        }

        ReviewSubmission submission;
        // The first draft has neither thread nor anchor, so it is a conversation comment and is
        // posted alone. The other three fit the review; "first" is accepted as 601, "second" fails
        // and "third" is not reached.
        submission.Drafts = {Draft("one by one", std::nullopt, std::nullopt, 1), Draft("first", std::nullopt, Lines(ThreadSide::Right, 1, 1), 1),
                             Draft("second", std::nullopt, Lines(ThreadSide::Right, 2, 2), 1), Draft("third", std::nullopt, Lines(ThreadSide::Right, 3, 3), 1)};
        submission.Vote = ReviewVote::Approved;
        const ReviewSubmissionResult result = Await(bench.Provider().SubmitReviewAsync(PullRequest9, submission, {}, {}));

        ASSERT_TRUE(result.Failure);
        EXPECT_EQ(result.Failure->Kind(), Kind::Failed);
        EXPECT_EQ(result.Failure->Message(), QStringLiteral("GitHub did not add a comment to the review."));
        EXPECT_FALSE(result.Voted);
        // "first" is missing on purpose, although GitHub answered it with an id. Listing it would
        // make the caller take a comment for posted that went away with the review.
        EXPECT_EQ(PostedIds(result), (std::vector<QString>{QStringLiteral("one by one")}));
        const std::vector<FakeRequest> requests = api.Requests();
        // Seven is the timeline, the conversation comment, the merge settings, AddReview, two
        // threads and DeleteReview. A request for "third" or a SubmitReview would raise the count.
        ASSERT_EQ(requests.size(), 7u);
        EXPECT_EQ(requests.back().Body, GraphQlRequest("DeleteReview", {{"reviewId", "PRR_1"}}));
        EXPECT_TRUE(api.Unused().empty());
    }
}

// The deletion has to go out although the caller's token is already stopped; passing that token on
// would leave the pending review behind. Nothing was posted alone here, so the cancellation
// reaches the caller as an exception.
TEST(GitHubReviewsTest, ACancellationAfterTheReviewStartedStillDeletesIt)
{
    GitHubTestBench bench;
    FakeHttpServer& api = WithToken(bench).Api();
    api.Add(OneIterationTimeline("H1"));
    api.Add(MergeSettings());
    api.Add(ReviewAnswer("AddReview"));
    // The answer to the first thread is held back, which stops the submission at a known point:
    // the review is open and not yet submitted.
    FakeExchange silent = ThreadAdded(601);
    silent.Fault = FakeFault::Hang;
    api.Add(silent);
    api.Add(ReviewAnswer("DeleteReview"));

    ReviewSubmission submission;
    submission.Drafts = {Draft("d", std::nullopt, Lines(ThreadSide::Right, 1, 1), 1)};
    std::stop_source stop;
    // A QCoro task starts running at the call and not at the await, so the requests can be awaited
    // and the stop requested while it is in flight.
    QCoro::Task<ReviewSubmissionResult> submitting = bench.Provider().SubmitReviewAsync(PullRequest9, submission, {}, stop.get_token());
    // The fourth request is the hanging thread, after the timeline, the merge settings and
    // AddReview. Stopping earlier could hit the submission before there is a review to delete.
    ASSERT_TRUE(api.WaitForRequests(4));
    stop.request_stop();
    EXPECT_TRUE(FailureOf<OperationCanceledException>([&] { Await(std::move(submitting)); }));
    ASSERT_EQ(api.RequestCount(), 5);
    EXPECT_EQ(api.Requests().back().Body, GraphQlRequest("DeleteReview", {{"reviewId", "PRR_1"}}));
}

// Once a draft is posted, a cancellation no longer throws: an exception would lose the list in
// Posted. It comes back as a result with Failure set instead.
TEST(GitHubReviewsTest, ACancellationAfterAThreadWasPostedStillNamesItsDraftAsPosted)
{
    // The new thread's POST succeeded; the cancellation comes while it is read back. The
    // draft is on GitHub, so the result must name it or the next submission posts it again.
    GitHubTestBench bench;
    FakeHttpServer& api = WithToken(bench).Api();
    api.Add(TwoIterationTimeline());
    api.Add(Answer("POST", "/repos/octo/r/pulls/9/comments", 201, Body(RestComment(501))));
    // The content of this answer does not matter, since the exchange hangs.
    FakeExchange silentReread = GraphQlAnswer("PullRequestThreads", Json::object());
    silentReread.Fault = FakeFault::Hang;
    api.Add(silentReread);

    ReviewSubmission submission;
    // On the first of two iterations, so posted one by one; the second is never sent.
    submission.Drafts = {Draft("posted", std::nullopt, Lines(ThreadSide::Right, 1, 1), 1),
                         Draft("never", std::nullopt, Lines(ThreadSide::Right, 2, 2), 1)};
    submission.Vote = ReviewVote::Approved;
    std::stop_source stop;
    QCoro::Task<ReviewSubmissionResult> submitting = bench.Provider().SubmitReviewAsync(PullRequest9, submission, {}, stop.get_token());
    // Three requests are the timeline, the POST and the re-read, so the stop is sure to come after
    // the comment was created.
    ASSERT_TRUE(api.WaitForRequests(3));
    stop.request_stop();
    const ReviewSubmissionResult result = Await(std::move(submitting));

    EXPECT_EQ(PostedIds(result), (std::vector<QString>{QStringLiteral("posted")}));
    // The id is taken from the answer to the POST, as the re-read never finished.
    EXPECT_EQ(result.Posted.at(QStringLiteral("posted")).Id, QStringLiteral("501"));
    EXPECT_FALSE(result.Voted);
    ASSERT_TRUE(result.Failure);
    EXPECT_EQ(result.Failure->Message(), QStringLiteral("The review was cancelled after some of its comments were posted."));
    // The count stays at three: the second draft is not sent, and without an open review there is
    // nothing to delete.
    EXPECT_EQ(api.RequestCount(), 3);
}

// Both refusals are decided locally, without asking GitHub, but only when their turn comes. The
// comment posted before them stays, and the result has to name it.
TEST(GitHubReviewsTest, FailuresBeforeTheReviewLeaveTheDraftsPostedSoFar)
{
    struct Case
    {
        const char* Name;
        std::vector<CommentDraft> Drafts;
        std::optional<ReviewVote> Vote;
        QString Message;
        std::vector<QString> Posted;
    };
    // In the first case the left-side line does not fit a review, so it is tried alone and refused
    // there, which also stops the draft after it. In the second the draft is posted first, and the
    // vote is refused before AddReview.
    const Case cases[] = {
        {"a left-side line between two iterations stops the drafts",
         {Draft("posted", std::nullopt, std::nullopt, 1), Draft("left", std::nullopt, Lines(ThreadSide::Left, 3, 3), 1, 1),
          Draft("never", std::nullopt, std::nullopt, 1)},
         std::nullopt, QStringLiteral("On GitHub, comments on the left side need the comparison with the target branch."),
         {QStringLiteral("posted")}},
        {"a vote that cannot be cast", {Draft("posted", std::nullopt, std::nullopt, 1)}, ReviewVote::None,
         QStringLiteral("GitHub reviews cannot be taken back; a maintainer can dismiss one."), {QStringLiteral("posted")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GitHubTestBench bench;
        FakeHttpServer& api = WithToken(bench).Api();
        api.Add(OneIterationTimeline("H1"));
        api.Add(Answer("POST", "/repos/octo/r/issues/9/comments", 201, Body(RestComment(501))));

        ReviewSubmission submission{c.Drafts, c.Vote, std::nullopt};
        const ReviewSubmissionResult result = Await(bench.Provider().SubmitReviewAsync(PullRequest9, submission, {}, {}));
        ASSERT_TRUE(result.Failure);
        EXPECT_EQ(result.Failure->Message(), c.Message);
        EXPECT_EQ(PostedIds(result), c.Posted);
        // No review was opened.
        EXPECT_EQ(api.RequestCount(), 2);
        EXPECT_TRUE(api.Unused().empty());
    }
}

// A vote on its own takes a single REST request, without reading the timeline or opening a pending
// review. Four votes share two events, so WaitingForAuthor and Rejected look the same on GitHub,
// and the text alone sets ApprovedWithSuggestions apart from Approved.
TEST(GitHubReviewsTest, AVoteIsOneReviewOfTheSignedInUser)
{
    struct Case
    {
        ReviewVote Vote;
        // The whole body is compared. A plain approval has no "body" key at all, where
        // SubmitReview sends a null.
        QByteArray Body;
    };
    const Case cases[] = {
        {ReviewVote::Approved, R"({"event":"APPROVE"})"},
        {ReviewVote::ApprovedWithSuggestions, R"({"event":"APPROVE","body":"Approved with suggestions."})"},
        {ReviewVote::WaitingForAuthor, R"({"event":"REQUEST_CHANGES","body":"Changes requested."})"},
        {ReviewVote::Rejected, R"({"event":"REQUEST_CHANGES","body":"Changes requested."})"},
    };
    // This reviewer appears nowhere in the expected requests: the review belongs to the owner of
    // the token, whoever is passed in.
    const ReviewIdentity someone{QStringLiteral("someone"), QStringLiteral("Someone")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Body.toStdString());
        GitHubTestBench bench;
        FakeHttpServer& api = WithToken(bench).Api();
        api.Add(Answer("POST", "/repos/octo/r/pulls/9/reviews", 200, R"({"id": 1})"));
        Await(bench.Provider().VoteAsync(PullRequest9, someone, c.Vote, {}, {}));
        ASSERT_EQ(api.RequestCount(), 1);
        EXPECT_EQ(api.Requests()[0].Body, c.Body);
    }

    // A new bench without any exchange: None has no event to map to, so it must fail before a
    // request, and the count of zero proves it.
    GitHubTestBench bench;
    WithToken(bench);
    const auto failure = FailureOf<PullRequestProviderException>(
        [&] { Await(bench.Provider().VoteAsync(PullRequest9, someone, ReviewVote::None, {}, {})); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), Kind::Failed);
    EXPECT_EQ(failure->Message(), QStringLiteral("GitHub reviews cannot be taken back; a maintainer can dismiss one."));
    EXPECT_EQ(bench.Api().RequestCount(), 0);
}

TEST(GitHubReviewsTest, DecidesWhichDraftsFitOneReview)
{
    using enum ThreadSide;
    struct Case
    {
        const char* Name;
        std::optional<CommentDraft> Draft;
        bool Fits;
    };
    // With 3 as the latest iteration, a reply is judged by its thread alone and a whole file is
    // accepted even between iterations. A line must be on iteration 3, and on the left side it
    // must also have no base iteration.
    const Case cases[] = {
        {"no draft", std::nullopt, false},
        {"a reply to a review thread, any iteration", Draft("d", QStringLiteral("T:1"), std::nullopt, 1), true},
        {"a reply to a conversation", Draft("d", QStringLiteral("issue:1"), std::nullopt, 3), false},
        {"a conversation comment", Draft("d", std::nullopt, std::nullopt, 3), false},
        {"the right side of the latest", Draft("d", std::nullopt, Lines(Right, 1, 1), 3, 2), true},
        {"the left side of the latest against the target", Draft("d", std::nullopt, Lines(Left, 1, 1), 3), true},
        {"the left side of the latest between iterations", Draft("d", std::nullopt, Lines(Left, 1, 1), 3, 2), false},
        {"a whole file between iterations", Draft("d", std::nullopt, Lines(Left, -1, -1), 3, 2), true},
        {"an older iteration", Draft("d", std::nullopt, Lines(Right, 1, 1), 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GitHubPullRequestProvider::FitsReview(c.Draft, 3), c.Fits);
    }
}

TEST(GitHubReviewsTest, BuildsTheVariablesOfADraftInTheReview)
{
    using enum ThreadSide;
    // The variables are run through the real request body and read back, so the strings below show
    // what is sent, including the key order and the nulls.
    const auto values = [](const GraphQlVariables& variables) {
        return Json::parse(GitHubClient::GraphQlBody(QString(), variables).toStdString())["variables"].dump();
    };
    struct Case
    {
        const char* Name;
        CommentDraft Draft;
        const char* Variables;
    };
    const Case cases[] = {
        {"a reply", Draft("d", QStringLiteral("PRRT_1:12"), std::nullopt, 1), R"({"reviewId":"R","body":"text of d","threadId":"PRRT_1"})"},
        {"a whole file", Draft("d", std::nullopt, Lines(Left, -1, -1), 1),
         R"({"reviewId":"R","body":"text of d","path":"src/a.cpp","subjectType":"FILE"})"},
        {"one line", Draft("d", std::nullopt, Lines(Right, 0, 0), 1),
         R"({"reviewId":"R","body":"text of d","path":"src/a.cpp","line":1,"side":"RIGHT","startLine":null,"startSide":null})"},
        {"three lines from line 4", Draft("d", std::nullopt, Lines(Left, 4, 6), 1),
         R"({"reviewId":"R","body":"text of d","path":"src/a.cpp","line":7,"side":"LEFT","startLine":5,"startSide":"LEFT"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(values(GitHubPullRequestProvider::ReviewVariables(QStringLiteral("R"), c.Draft)), std::string(c.Variables));
    }
    // A thread id without a colon cannot be split, so building the variables throws instead of
    // sending the id as it is.
    EXPECT_TRUE(FailureOf<PullRequestProviderException>(
        [&] { GitHubPullRequestProvider::ReviewVariables(QStringLiteral("R"), Draft("d", QStringLiteral("PRRT_1"), std::nullopt, 1)); }));
}

// Everything after the first colon belongs to the second part, so "a:b:c" gives "b:c". Callers
// that need a number there have to check it themselves.
TEST(GitHubReviewsTest, SplitsThreadIdsAtTheFirstColon)
{
    EXPECT_EQ(GitHubPullRequestProvider::SplitThreadId(QStringLiteral("PRRT_x:12")),
              (std::pair<QString, QString>(QStringLiteral("PRRT_x"), QStringLiteral("12"))));
    EXPECT_EQ(GitHubPullRequestProvider::SplitThreadId(QStringLiteral("a:b:c")).second, QStringLiteral("b:c"));
    // A missing colon, nothing before it and nothing after it are all refused, and the message
    // quotes the id as it was given.
    for (const char* id : {"", "none", ":12", "PRRT_x:"}) {
        SCOPED_TRACE(id);
        const auto failure =
            FailureOf<PullRequestProviderException>([&] { GitHubPullRequestProvider::SplitThreadId(QString::fromLatin1(id)); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Message(), QStringLiteral("'%1' is not a GitHub review thread.").arg(QString::fromLatin1(id)));
    }
}

} // namespace
} // namespace velmor
