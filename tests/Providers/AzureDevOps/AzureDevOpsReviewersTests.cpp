// Reviewers, votes, auto-complete and the one-by-one review submission through the real
// stack against the loopback fakes.
#include "AzureDevOpsTestBench.h"

#include "Foundation/ArgumentException.h"
#include "Providers/AzureDevOps/AzureDevOpsMapper.h"
#include "Providers/AzureDevOps/AzureDevOpsUrls.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace test;
using Kind = PullRequestProviderErrorKind;

// The trailing false picks the dev.azure.com form of the address, so requests from this repository
// reach the fake behind Cloud(). With true the host would be org.visualstudio.com and the
// organisation would drop out of the path, so the targets below would no longer match.
const RepositoryRef ReviewersRepo = AzureDevOpsUrls::Repository(QStringLiteral("org"), QStringLiteral("P"), QStringLiteral("R"), false);
const PullRequestRef ReviewersSeven{ReviewersRepo, 7};
// Spelled by hand from the organisation, project, repository and number above, so a mistake in the
// address building can't hide in the expectation. Change it together with those two constants.
const QByteArray ReviewersApi = "/org/P/_apis/git/repositories/R/pullrequests/7";

// Copies the bodies in the order of server.Requests(), the same order Targets uses, so entry n of
// both lists describes the same request. A request without a body still takes its place, as an
// empty entry.
std::vector<QByteArray> Bodies(const FakeHttpServer& server)
{
    std::vector<QByteArray> bodies;
    for (const FakeRequest& request : server.Requests())
        bodies.push_back(request.Body);
    return bodies;
}

// Reading accepts numbers between and beyond the five that are written: 10 and up is Approved, 5
// to 9 ApprovedWithSuggestions, -4 to 4 None, -9 to -5 WaitingForAuthor, and -10 and down
// Rejected. The rows sit on both sides of each border and at the two ends of int.
TEST(AzureDevOpsReviewersTest, VoteNumbersAreReadByRange)
{
    const std::vector<std::pair<int, ReviewVote>> cases = {
        {std::numeric_limits<int>::max(), ReviewVote::Approved}, {15, ReviewVote::Approved}, {10, ReviewVote::Approved},
        {9, ReviewVote::ApprovedWithSuggestions}, {7, ReviewVote::ApprovedWithSuggestions}, {5, ReviewVote::ApprovedWithSuggestions},
        {4, ReviewVote::None}, {3, ReviewVote::None}, {0, ReviewVote::None}, {-3, ReviewVote::None}, {-4, ReviewVote::None},
        {-5, ReviewVote::WaitingForAuthor}, {-7, ReviewVote::WaitingForAuthor}, {-9, ReviewVote::WaitingForAuthor},
        {-10, ReviewVote::Rejected}, {-20, ReviewVote::Rejected}, {std::numeric_limits<int>::min(), ReviewVote::Rejected},
    };
    for (const auto& [number, vote] : cases)
        EXPECT_EQ(AzureDevOpsMapper::ToVote(number), vote) << number;

    // Writing is not the exact inverse of reading: 7 is read as ApprovedWithSuggestions, which is
    // written as 5. The cast 9 is a vote that no other row names, and it must come out as 0, like
    // None.
    const std::vector<std::pair<ReviewVote, int>> written = {
        {ReviewVote::Approved, 10}, {ReviewVote::ApprovedWithSuggestions, 5}, {ReviewVote::None, 0},
        {ReviewVote::WaitingForAuthor, -5}, {ReviewVote::Rejected, -10}, {static_cast<ReviewVote>(9), 0},
    };
    for (const auto& [vote, number] : written)
        EXPECT_EQ(AzureDevOpsMapper::ToVoteValue(vote), number) << number;
}

TEST(AzureDevOpsReviewersTest, ListsTheReviewersInTheServicesOrder)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(2);
    // The three entries leave out more and more fields. Bo has no display name, so the unique name
    // stands in, and his missing id becomes an empty string. The last one has neither name and
    // reads "Unknown", with a missing vote read as None and a missing isRequired as false.
    bench.Cloud().Add(Answer("GET", ReviewersApi + "/reviewers?api-version=7.1", 200,
                             R"({"count": 3, "value": [
                                  {"id": "a", "displayName": "Ann", "uniqueName": "ann@x", "vote": 7, "isRequired": true},
                                  {"uniqueName": "bo@x", "vote": -7},
                                  {"id": "c"}]})"));
    // An answer without a "value" array has to give an empty list, not a failure.
    bench.Cloud().Add(Answer("GET", "/org/P/_apis/git/repositories/R/pullrequests/8/reviewers?api-version=7.1", 200, R"({"count": 0})"));
    const std::vector<PullRequestReviewer> reviewers = Await(bench.Provider().GetReviewersAsync(ReviewersSeven, {}, {}));
    EXPECT_EQ(reviewers, (std::vector<PullRequestReviewer>{
                             {ReviewIdentity{QStringLiteral("a"), QStringLiteral("Ann")}, ReviewVote::ApprovedWithSuggestions, true},
                             {ReviewIdentity{QStringLiteral(""), QStringLiteral("bo@x")}, ReviewVote::WaitingForAuthor, false},
                             {ReviewIdentity{QStringLiteral("c"), QStringLiteral("Unknown")}, ReviewVote::None, false},
                         }));
    EXPECT_TRUE(Await(bench.Provider().GetReviewersAsync(PullRequestRef{ReviewersRepo, 8}, {}, {})).empty());
}

TEST(AzureDevOpsReviewersTest, AVoteIsAPutToTheEscapedReviewer)
{
    const std::vector<std::pair<ReviewVote, QByteArray>> cases = {
        {ReviewVote::None, R"({"vote":0})"}, {ReviewVote::Approved, R"({"vote":10})"}, {ReviewVote::Rejected, R"({"vote":-10})"}};
    for (const auto& [vote, body] : cases) {
        SCOPED_TRACE(body.toStdString());
        // A new bench for each vote keeps the request count at one and the first token at "t1".
        AzureDevOpsTestBench bench;
        bench.AddTokens(1);
        // The answer is deliberately not valid JSON: a vote needs only the success status, so
        // parsing the body would make this test fail. In the identifier the space becomes %20, the
        // slash %2F and the braces %7B%7D; a bare slash would split it into two path segments.
        bench.Cloud().Add(Answer("PUT", ReviewersApi + "/reviewers/a%20b%2Fc%7B%7D?api-version=7.1", 200, "{not read"));
        Await(bench.Provider().VoteAsync(ReviewersSeven, ReviewIdentity{QStringLiteral("a b/c{}"), QStringLiteral("Ann")}, vote, {}, {}));
        ASSERT_EQ(bench.Cloud().RequestCount(), 1);
        const FakeRequest request = bench.Cloud().Requests()[0];
        EXPECT_EQ(request.Method, "PUT");
        EXPECT_EQ(request.Target, ReviewersApi + "/reviewers/a%20b%2Fc%7B%7D?api-version=7.1");
        // Comparing whole lists also fixes the order of the headers and catches one sent twice.
        EXPECT_EQ(ClientHeaders(request), (std::vector<QByteArray>{"Authorization: Bearer t1", "Accept: application/json",
                                                                   "X-TFS-FedAuthRedirect: Suppress",
                                                                   "Content-Type: application/json; charset=utf-8"}));
        EXPECT_EQ(request.Body, body);
    }
}

TEST(AzureDevOpsReviewersTest, AutoCompleteIsSetByAnIdentityAndClearedWithTheZeroIdentifier)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    // The same target is answered once with JSON and once with no body at all, and both calls must
    // complete.
    bench.Cloud().Add(Answer("PATCH", ReviewersApi + "?api-version=7.1", 200, R"({"pullRequestId": 7})"));
    bench.Cloud().Add(Answer("PATCH", ReviewersApi + "?api-version=7.1", 200));
    Await(bench.Provider().SetAutoCompleteAsync(ReviewersSeven, ReviewIdentity{QStringLiteral("u-1"), QStringLiteral("Ann")}, {}, {}));
    Await(bench.Provider().SetAutoCompleteAsync(ReviewersSeven, std::nullopt, {}, {}));
    EXPECT_EQ(Targets(bench.Cloud()), (std::vector<QByteArray>{"PATCH " + ReviewersApi + "?api-version=7.1", "PATCH " + ReviewersApi + "?api-version=7.1"}));
    // Clearing still sends an identity object. Its id is the all-zero identifier, not null and not
    // a missing field.
    EXPECT_EQ(Bodies(bench.Cloud()), (std::vector<QByteArray>{R"({"autoCompleteSetBy":{"id":"u-1"}})",
                                                              R"({"autoCompleteSetBy":{"id":"00000000-0000-0000-0000-000000000000"}})"}));
    for (const FakeRequest& request : bench.Cloud().Requests())
        EXPECT_EQ(request.Header("Content-Type"), QByteArray("application/json; charset=utf-8"));
}

// Whether a thread id is given decides where a draft goes: with one it is posted as a comment on
// that thread, without one it opens a new thread. The content is built from the id, so "d1"
// carries "text d1".
CommentDraft Draft(const char* id, std::optional<QString> threadId, std::optional<ThreadAnchor> anchor)
{
    CommentDraft draft;
    draft.Id = QString::fromLatin1(id);
    draft.Content = QStringLiteral("text ") + draft.Id;
    draft.ThreadId = std::move(threadId);
    draft.Anchor = std::move(anchor);
    draft.Iteration = 3;
    return draft;
}

// The thread's number varies but its comment is always 1, so a test can tell whether a result
// holds the comment's id or the thread's.
QByteArray ThreadAnswer(int id)
{
    return QByteArray(R"({"id": )") + QByteArray::number(id) + R"(, "comments": [{"id": 1, "content": "posted"}]})";
}

// A reply is answered with the bare comment, not with a thread around it, so here the given number
// is the comment's own id.
QByteArray CommentAnswer(int id)
{
    return QByteArray(R"({"id": )") + QByteArray::number(id) + R"(, "content": "posted"})";
}

// Covers the three kinds of draft: d1 opens a thread on a line, d2 answers thread 31 although it
// has an anchor too, and d3 has neither and opens a thread on the whole pull request. With the
// vote that makes four requests when nothing fails.
ReviewSubmission ThreeDraftsAndAVote()
{
    ReviewSubmission submission;
    submission.Drafts = {Draft("d1", std::nullopt, ThreadAnchor{QStringLiteral("a.cpp"), ThreadSide::Right, 0, 0}),
                         Draft("d2", QStringLiteral("31"), ThreadAnchor{QStringLiteral("a.cpp"), ThreadSide::Right, 0, 0}),
                         Draft("d3", std::nullopt, std::nullopt)};
    submission.Vote = ReviewVote::Approved;
    submission.Reviewer = ReviewIdentity{QStringLiteral("me"), QStringLiteral("Me")};
    return submission;
}

TEST(AzureDevOpsReviewersTest, ASubmissionPostsTheDraftsInOrderThenVotes)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    bench.Cloud().Add(Answer("POST", ReviewersApi + "/threads?api-version=7.1", 200, ThreadAnswer(40)));
    bench.Cloud().Add(Answer("POST", ReviewersApi + "/threads/31/comments?api-version=7.1", 200, CommentAnswer(5)));
    bench.Cloud().Add(Answer("POST", ReviewersApi + "/threads?api-version=7.1", 200, ThreadAnswer(41)));
    bench.Cloud().Add(Answer("PUT", ReviewersApi + "/reviewers/me?api-version=7.1", 200));
    const ReviewSubmissionResult result = Await(bench.Provider().SubmitReviewAsync(ReviewersSeven, ThreeDraftsAndAVote(), {}, {}));
    EXPECT_EQ(Targets(bench.Cloud()),
              (std::vector<QByteArray>{"POST " + ReviewersApi + "/threads?api-version=7.1", "POST " + ReviewersApi + "/threads/31/comments?api-version=7.1",
                                       "POST " + ReviewersApi + "/threads?api-version=7.1", "PUT " + ReviewersApi + "/reviewers/me?api-version=7.1"}));
    // The vote is the fourth request, after the three drafts.
    EXPECT_EQ(bench.Cloud().Requests()[3].Body, R"({"vote":10})");
    EXPECT_FALSE(result.Failure);
    EXPECT_TRUE(result.Voted);
    ASSERT_EQ(result.Posted.size(), 3u);
    // Posted is keyed by the draft's id and holds the created comment. For d1 that is comment 1
    // inside thread 40; for d2 it is comment 5, the answer itself.
    EXPECT_EQ(result.Posted.at(QStringLiteral("d1")).Id, QStringLiteral("1"));
    EXPECT_EQ(result.Posted.at(QStringLiteral("d2")).Id, QStringLiteral("5"));
}

TEST(AzureDevOpsReviewersTest, AFailedDraftEndsTheSubmissionWithWhatWasPosted)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    bench.Cloud().Add(Answer("POST", ReviewersApi + "/threads?api-version=7.1", 200, ThreadAnswer(40)));
    // Only two answers are queued, since neither d3 nor the vote may be sent after this refusal.
    FakeExchange refused = Answer("POST", ReviewersApi + "/threads/31/comments?api-version=7.1", 409);
    refused.Reason = "Conflict";
    bench.Cloud().Add(refused);
    const ReviewSubmissionResult result = Await(bench.Provider().SubmitReviewAsync(ReviewersSeven, ThreeDraftsAndAVote(), {}, {}));
    // Two requests also mean that the pipeline did not repeat the refused post.
    EXPECT_EQ(bench.Cloud().RequestCount(), 2);
    // The failure comes back inside the result instead of being thrown, so the caller still learns
    // that d1 is already on the server and must not be posted again.
    ASSERT_TRUE(result.Failure);
    EXPECT_EQ(result.Failure->Message(), QStringLiteral("Azure DevOps returned 409 Conflict."));
    EXPECT_FALSE(result.Voted);
    ASSERT_EQ(result.Posted.size(), 1u);
    EXPECT_TRUE(result.Posted.contains(QStringLiteral("d1")));
}

TEST(AzureDevOpsReviewersTest, ACancellationAfterADraftWasPostedEndsWithWhatWasPosted)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    bench.Cloud().Add(Answer("POST", ReviewersApi + "/threads?api-version=7.1", 200, ThreadAnswer(40)));
    FakeExchange silent = Answer("POST", ReviewersApi + "/threads/31/comments?api-version=7.1", 200, CommentAnswer(5));
    // The server takes this request but leaves it unanswered, which holds the submission in the
    // middle of d2 until the stop is requested.
    silent.Fault = FakeFault::Hang;
    bench.Cloud().Add(silent);
    std::stop_source stop;
    QCoro::Task<ReviewSubmissionResult> submitting = bench.Provider().SubmitReviewAsync(ReviewersSeven, ThreeDraftsAndAVote(), {}, stop.get_token());
    // The stop must wait for the second request. Its arrival proves that d1 was answered; stopping
    // earlier could cancel before anything was posted, which is a different case from the one
    // tested here.
    ASSERT_TRUE(bench.Cloud().WaitForRequests(2));
    stop.request_stop();
    const ReviewSubmissionResult result = Await(std::move(submitting));

    ASSERT_EQ(result.Posted.size(), 1u);
    EXPECT_TRUE(result.Posted.contains(QStringLiteral("d1")));
    EXPECT_FALSE(result.Voted);
    ASSERT_TRUE(result.Failure);
    EXPECT_EQ(result.Failure->Message(), QStringLiteral("The review was cancelled after some of its comments were posted."));
    EXPECT_EQ(bench.Cloud().RequestCount(), 2);
}

TEST(AzureDevOpsReviewersTest, AVoteWithoutAReviewerIsRefusedBeforeTheFirstDraft)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    ReviewSubmission submission = ThreeDraftsAndAVote();
    submission.Reviewer.reset();
    // The helper's vote is still Approved, so only the reviewer is missing. Here the exception is
    // thrown, not put in a result, because nothing has been posted that the caller would need to
    // know about.
    const auto failure = FailureOf<ArgumentException>([&] { Await(bench.Provider().SubmitReviewAsync(ReviewersSeven, submission, {}, {})); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Message(), QStringLiteral("A vote needs a reviewer."));
    // A check made only when the vote is due would have left three comments behind.
    EXPECT_EQ(bench.Cloud().RequestCount(), 0);
}

} // namespace
} // namespace velmor
