// The provider's reads through the real stack against the loopback fakes: the exact
// address of every operation, the order of what comes back, and absent answers.
#include "AzureDevOpsTestBench.h"

#include "Providers/AzureDevOps/AzureDevOpsUrls.h"
#include "Providers/AzureDevOps/Dto/AzureDevOpsJsonContext.h"

#include <gtest/gtest.h>

#include <QString>

namespace velmor {
namespace {

using namespace test;
using Kind = PullRequestProviderErrorKind;

// A project and a repository whose names need escaping.
const RepositoryRef Spaced = AzureDevOpsUrls::Repository(QStringLiteral("org"), QStringLiteral("My Project"), QStringLiteral("Repo"), false);
// Written out by hand in escaped form, so that the addresses the provider builds are checked
// against fixed text and not against its own escaping code.
const QByteArray SpacedApi = "/org/My%20Project/_apis/git/repositories/Repo";

QByteArray Body(const Json& json)
{
    return QByteArray::fromStdString(json.dump());
}

// Makes the smallest pull request record the lists need. Passing no date leaves the key out
// altogether, which is how the tests get an undated entry.
Json PullRequestJson(int id, std::optional<const char*> created)
{
    Json json{{"pullRequestId", id}, {"title", QStringLiteral("t%1").arg(id).toStdString()}, {"sourceRefName", "refs/heads/f"}};
    if (created)
        json["creationDate"] = *created;
    return json;
}

// Reduces a list to its numbers so that order can be checked in one comparison, with duplicates
// kept.
template <typename T>
std::vector<int> Numbers(const std::vector<T>& items)
{
    std::vector<int> numbers;
    for (const T& item : items) {
        // Pull requests carry their number inside Ref and iterations carry it directly. The branch
        // is chosen at compile time, and the one not taken is discarded for that type, so neither
        // needs the other's member.
        if constexpr (requires { item.Ref; })
            numbers.push_back(item.Ref.Number);
        else
            numbers.push_back(item.Number);
    }
    return numbers;
}

// The service's answer is deliberately out of order. The provider sorts it by creation time, and
// the sort has to be stable for the two equal instants.
TEST(AzureDevOpsPullRequestsTest, ListsTheActivePullRequestsNewestFirst)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    bench.Cloud().Add(Answer("GET", SpacedApi + "/pullrequests?searchCriteria.status=active&$top=200&api-version=7.1", 200,
                             Body(Json{{"count", 5},
                                       {"value", Json::array({PullRequestJson(1, "2026-01-01T00:00:00Z"), PullRequestJson(2, std::nullopt),
                                                              PullRequestJson(3, "2026-03-01T00:00:00Z"),
                                                              PullRequestJson(4, "2026-03-01T01:00:00+01:00"),
                                                              PullRequestJson(5, "2026-05-01T00:00:00Z")})}})));
    const std::vector<PullRequest> active = Await(bench.Provider().ListActiveAsync(Spaced, {}, {}));
    // 3 and 4 are the same instant and keep the service's order; 2 has no date and goes last.
    EXPECT_EQ(Numbers(active), (std::vector<int>{5, 3, 4, 1, 2}));
    EXPECT_EQ(active[0].Ref.Repository, Spaced);
    EXPECT_EQ(active[0].WebUrl, QUrl(QStringLiteral("https://dev.azure.com/org/My%20Project/_git/Repo/pullrequest/5")));
    EXPECT_EQ(active[0].SourceBranch, QStringLiteral("f"));
    EXPECT_EQ(active[1].CreatedAt.OffsetMinutes(), 0);
    // Entry 4 was created at 01:00 with an offset of one hour, which is 00:00 in UTC, the same
    // instant as entry 3. Sorting compares the instants, yet the original offset of 60 minutes is
    // kept in the value.
    EXPECT_EQ(active[2].CreatedAt.OffsetMinutes(), 60);
    EXPECT_TRUE(bench.Cloud().Unmatched().empty());
}

// Runs four reads against four forms of an empty answer: a count without value, an empty array, an
// empty object and a null value. All of them have to come back as nothing rather than as an error.
TEST(AzureDevOpsPullRequestsTest, ListAnswersWithoutValueAreEmpty)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    bench.Cloud().Add(Answer("GET", SpacedApi + "/pullrequests?searchCriteria.status=active&$top=200&api-version=7.1", 200, R"({"count": 0})"));
    bench.Cloud().Add(Answer("GET", SpacedApi + "/pullrequests?searchCriteria.status=active&searchCriteria.sourceRefName=refs%2Fheads%2Fx&$top=1&api-version=7.1",
                             200, R"({"value": []})"));
    bench.Cloud().Add(Answer("GET", SpacedApi + "/pullrequests/1/iterations?api-version=7.1", 200, "{}"));
    bench.Cloud().Add(Answer("GET", SpacedApi + "/pullrequests/1/threads?$iteration=1&$baseIteration=0&api-version=7.1", 200, R"({"value": null})"));
    const PullRequestRef pullRequest{Spaced, 1};
    EXPECT_TRUE(Await(bench.Provider().ListActiveAsync(Spaced, {}, {})).empty());
    // The search for a branch returns an optional, so an empty list becomes no value here, while
    // the other three reads return empty vectors.
    EXPECT_FALSE(Await(bench.Provider().FindForBranchAsync(Spaced, QStringLiteral("x"), {}, {})));
    EXPECT_TRUE(Await(bench.Provider().GetIterationsAsync(pullRequest, {}, {})).empty());
    EXPECT_TRUE(Await(bench.Provider().GetThreadsAsync(pullRequest, 1, std::nullopt, {}, {})).empty());
    EXPECT_TRUE(bench.Cloud().Unmatched().empty());
}

// The branch is passed by its short name. The provider puts refs/heads/ in front and escapes the
// whole as a query value, slashes included: feat/a b becomes refs%2Fheads%2Ffeat%2Fa%20b. It asks
// for one entry, as $top=1 shows.
TEST(AzureDevOpsPullRequestsTest, FindsTheActivePullRequestOfABranch)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    bench.Cloud().Add(Answer("GET", SpacedApi + "/pullrequests?searchCriteria.status=active&searchCriteria.sourceRefName="
                                                "refs%2Fheads%2Ffeat%2Fa%20b&$top=1&api-version=7.1",
                             200, Body(Json{{"value", Json::array({PullRequestJson(9, "2026-01-01T00:00:00Z")})}})));
    const std::optional<PullRequest> found = Await(bench.Provider().FindForBranchAsync(Spaced, QStringLiteral("feat/a b"), {}, {}));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Ref, (PullRequestRef{Spaced, 9}));
    EXPECT_TRUE(bench.Cloud().Unmatched().empty());
}

// On the legacy host the organisation is part of the host name, so the request path starts with
// the project and not with the organisation as it does on the cloud host.
TEST(AzureDevOpsPullRequestsTest, GetsOnePullRequestOnTheLegacyHost)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    // Takes the repository from a remote address, as a real checkout would supply it. The
    // dereference relies on the address being recognised. DefaultCollection is absent from the
    // request path below.
    const RepositoryRef legacy = *AzureDevOpsUrls::MatchRemote(QStringLiteral("https://org.visualstudio.com/DefaultCollection/P/_git/R"));
    bench.Legacy().Add(Answer("GET", "/P/_apis/git/repositories/R/pullrequests/42?api-version=7.1", 200,
                              R"({"pullRequestId": 42, "title": "Legacy", "status": "abandoned",
                                  "createdBy": {"id": "u1", "uniqueName": "ann@example.com"}})"));
    const PullRequest pullRequest = Await(bench.Provider().GetAsync(PullRequestRef{legacy, 42}, {}, {}));
    EXPECT_EQ(pullRequest.Title, QStringLiteral("Legacy"));
    EXPECT_EQ(pullRequest.Status, PullRequestStatus::Abandoned);
    // The scripted author has no displayName, and the uniqueName takes its place.
    EXPECT_EQ(pullRequest.Author, (ReviewIdentity{QStringLiteral("u1"), QStringLiteral("ann@example.com")}));
    EXPECT_EQ(pullRequest.WebUrl, QUrl(QStringLiteral("https://org.visualstudio.com/P/_git/R/pullrequest/42")));
    ASSERT_EQ(bench.Tokens().Requests().size(), 1u);
    // The credential is requested for the root of the organisation's own host, so a token is not
    // tied to one repository.
    EXPECT_EQ(bench.Tokens().Requests()[0].Remote, QUrl(QStringLiteral("https://org.visualstudio.com/")));

    // A missing one is kind NotFound.
    bench.Legacy().Add(Answer("GET", "/P/_apis/git/repositories/R/pullrequests/43?api-version=7.1", 404, "{}"));
    // Await rethrows the failure of the operation inside the lambda, and FailureOf hands it back
    // as a value, empty if nothing of that type was thrown. That is why the presence check comes
    // before Kind is read.
    const auto missing = FailureOf<PullRequestProviderException>([&] { Await(bench.Provider().GetAsync(PullRequestRef{legacy, 43}, {}, {})); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->Kind(), Kind::NotFound);
}

// The answer lists 3, 1, 2, 2. The two entries numbered 2 differ in their commits, which makes a
// stable sort visible: c2a has to stay ahead of c2b.
TEST(AzureDevOpsPullRequestsTest, IterationsComeInAscendingOrder)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    bench.Cloud().Add(Answer("GET", SpacedApi + "/pullrequests/7/iterations?api-version=7.1", 200,
                             R"({"value": [{"id": 3, "reason": "forcePush", "sourceRefCommit": {"commitId": "c3"}},
                                           {"id": 1, "reason": "create", "sourceRefCommit": {"commitId": "c1"},
                                            "targetRefCommit": {"commitId": "t1"}, "author": {"id": "a", "displayName": "Ann"},
                                            "createdDate": "2026-12-01T10:00:00Z"},
                                           {"id": 2, "sourceRefCommit": {"commitId": "c2a"}},
                                           {"id": 2, "sourceRefCommit": {"commitId": "c2b"}}]})"));
    const std::vector<ReviewIteration> iterations = Await(bench.Provider().GetIterationsAsync(PullRequestRef{Spaced, 7}, {}, {}));
    EXPECT_EQ(Numbers(iterations), (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(iterations[0].Reason, IterationReason::Create);
    // In this answer the merge base is filled from targetRefCommit.
    EXPECT_EQ(iterations[0].MergeBaseCommit, QStringLiteral("t1"));
    EXPECT_EQ(iterations[0].Author, (ReviewIdentity{QStringLiteral("a"), QStringLiteral("Ann")}));
    EXPECT_EQ(iterations[1].SourceCommit, QStringLiteral("c2a"));
    EXPECT_EQ(iterations[2].SourceCommit, QStringLiteral("c2b"));
    EXPECT_EQ(iterations[3].Reason, IterationReason::ForcePush);
    EXPECT_FALSE(iterations[3].Author);
    // Iteration 3 has neither an author nor a date. The author stays empty, while the missing date
    // turns into the smallest time, so callers have to be ready for that value.
    EXPECT_EQ(iterations[3].CreatedAt, TimePoint::MinValue());
}

// Four threads go in and two come out. Thread 12 is deleted, and thread 13 has no comment left
// that is not deleted. Thread 14 stays although its one comment was written by the system, with a
// flag to mark it.
TEST(AzureDevOpsPullRequestsTest, ThreadsNameBothIterationsAndKeepTheServicesOrder)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    const QByteArray threads = R"({"value": [
        {"id": 11, "status": "active", "comments": [{"id": 1, "content": "first", "author": {"id": "a", "displayName": "Ann"}}],
         "threadContext": {"filePath": "/src/a b.cpp", "rightFileStart": {"line": 10, "offset": 1}, "rightFileEnd": {"line": 13, "offset": 1}}},
        {"id": 12, "isDeleted": true, "comments": [{"id": 2}]},
        {"id": 13, "comments": [{"id": 3, "isDeleted": true}]},
        {"id": 14, "status": "closed", "comments": [{"id": 4, "commentType": "system", "content": "Policy updated"}]}
    ]})";
    bench.Cloud().Add(Answer("GET", SpacedApi + "/pullrequests/7/threads?$iteration=3&$baseIteration=0&api-version=7.1", 200, threads));
    bench.Cloud().Add(Answer("GET", SpacedApi + "/pullrequests/7/threads?$iteration=3&$baseIteration=1&api-version=7.1", 200, threads));
    const PullRequestRef pullRequest{Spaced, 7};
    // Without a base the address still names one, as $baseIteration=0; with base 1 it says 1. The
    // two exchanges return the same threads, so the mapping must not depend on the base.
    for (const std::optional<int> base : {std::optional<int>(), std::optional<int>(1)}) {
        const std::vector<ReviewThread> read = Await(bench.Provider().GetThreadsAsync(pullRequest, 3, base, {}, {}));
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0].Id, QStringLiteral("11"));
        EXPECT_EQ(read[0].Anchor, (ThreadAnchor{QStringLiteral("src/a b.cpp"), ThreadSide::Right, 9, 11}));
        EXPECT_EQ(read[0].Comments.at(0).Author, (ReviewIdentity{QStringLiteral("a"), QStringLiteral("Ann")}));
        EXPECT_EQ(read[1].Id, QStringLiteral("14"));
        EXPECT_EQ(read[1].Status, ThreadStatus::Closed);
        EXPECT_TRUE(read[1].Comments.at(0).IsSystem);
    }
    // Checks the recorded requests in order, so it also shows that each read took exactly one
    // request.
    EXPECT_EQ(Targets(bench.Cloud()),
              (std::vector<QByteArray>{"GET " + SpacedApi + "/pullrequests/7/threads?$iteration=3&$baseIteration=0&api-version=7.1",
                                       "GET " + SpacedApi + "/pullrequests/7/threads?$iteration=3&$baseIteration=1&api-version=7.1"}));
}

// The result is relative to the organisation's address: it has no leading slash and no
// organisation.
TEST(AzureDevOpsPullRequestsTest, RequestAddressesAddTheApiVersion)
{
    // Both suffixes bring their own question mark. If it is the last character, the version
    // follows directly; if a parameter is there already, an ampersand goes in between, as the
    // second case shows. Callers rely on this by ending a plain suffix with a question mark.
    EXPECT_EQ(AzureDevOpsPullRequestProvider::RepositoryUrl(Spaced, QStringLiteral("/pullrequests/1?")),
              QStringLiteral("My%20Project/_apis/git/repositories/Repo/pullrequests/1?api-version=7.1"));
    EXPECT_EQ(AzureDevOpsPullRequestProvider::RepositoryUrl(Spaced, QStringLiteral("/pullrequests?$top=1")),
              QStringLiteral("My%20Project/_apis/git/repositories/Repo/pullrequests?$top=1&api-version=7.1"));
}

// A request may be repeated after a 401 with a new token, so the body must still be available then
// and must be the same text.
TEST(AzureDevOpsPullRequestsTest, BodiesAreWrittenOnceAndSentWithEveryAttempt)
{
    AzureDevOpsTestBench bench;
    // Two tokens are needed: the first is used up by the 401, the second by the repeated PATCH and
    // the PUT after it.
    bench.AddTokens(2);
    bench.Cloud().Add(Answer("PATCH", SpacedApi + "/pullrequests/7/threads/3?api-version=7.1", 401));
    bench.Cloud().Add(Answer("PATCH", SpacedApi + "/pullrequests/7/threads/3?api-version=7.1", 200, R"({"id": 3, "status": "fixed"})"));
    // The answer is not valid JSON on purpose. This call is made without a reader, and it has to
    // succeed without looking at the body.
    bench.Cloud().Add(Answer("PUT", SpacedApi + "/pullrequests/7/reviewers/a?api-version=7.1", 200, "<not json>"));
    // The record type passed as the body has nothing to do with a thread. What counts is that the
    // writer given with it produces the text checked below, and that the reader turns the answer
    // into the return value.
    const AdoThread answer = Await(bench.Provider().SendAsync(QStringLiteral("PATCH"), Spaced, QStringLiteral("/pullrequests/7/threads/3?"),
                                                              AdoIterationContext{1, 2}, &AzureDevOpsJsonContext::WriteAs<AdoIterationContext>,
                                                              &AzureDevOpsJsonContext::Read<AdoThread>, {}, {}));
    EXPECT_EQ(answer.Status, QStringLiteral("fixed"));
    Await(bench.Provider().SendAsync(QStringLiteral("PUT"), Spaced, QStringLiteral("/pullrequests/7/reviewers/a?"), AdoPosition{10, 1},
                                     &AzureDevOpsJsonContext::WriteAs<AdoPosition>, {}, {}));
    const std::vector<FakeRequest> requests = bench.Cloud().Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Body, R"({"firstComparingIteration":1,"secondComparingIteration":2})");
    // Request 1 is the repeat with the second token. Its body is compared with that of request 0,
    // not with a literal, since sameness is the point.
    EXPECT_EQ(requests[1].Body, requests[0].Body);
    EXPECT_EQ(requests[2].Body, R"({"line":10,"offset":1})");
    for (const FakeRequest& request : requests)
        EXPECT_EQ(request.Header("Content-Type"), QByteArray("application/json; charset=utf-8"));
}

// Pins what callers rely on without any request being made: the id, the mention format and the
// capabilities.
TEST(AzureDevOpsPullRequestsTest, DescribesItself)
{
    AzureDevOpsTestBench bench;
    AzureDevOpsPullRequestProvider& provider = bench.Provider();
    EXPECT_EQ(provider.Id(), QStringLiteral("azure-devops"));
    EXPECT_EQ(provider.DisplayName(), QStringLiteral("Azure DevOps"));
    // A mention is written with the person's id; the display name Ann does not appear in it.
    EXPECT_EQ(provider.FormatMention(ReviewIdentity{QStringLiteral("abc"), QStringLiteral("Ann")}), QStringLiteral("@<abc>"));
    const ProviderCapabilities capabilities = provider.Capabilities();
    EXPECT_TRUE(capabilities.Votes && capabilities.AutoComplete && capabilities.Policies && capabilities.Comments);
    EXPECT_FALSE(capabilities.Mentions);
    EXPECT_TRUE(capabilities.Suggestions && capabilities.EditComments);
    // The vector comparison covers the order too, so moving a choice is a visible change here and
    // not just adding or removing one.
    EXPECT_EQ(capabilities.VoteChoices, (std::vector<ReviewVote>{ReviewVote::Approved, ReviewVote::ApprovedWithSuggestions,
                                                                 ReviewVote::WaitingForAuthor, ReviewVote::Rejected, ReviewVote::None}));
}

} // namespace
} // namespace velmor
