// Iterations rebuilt from the pull request's timeline, read page by page through GraphQL,
// with merge bases from the compare API and the provider's two caches.
#include "GitHubFakes.h"
#include "GitHubTestBench.h"

#include "Providers/GitHub/GitHubUrls.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace test;
using Kind = PullRequestProviderErrorKind;

const RepositoryRef Repository = GitHubUrls::Repository(QStringLiteral("github.com"), QStringLiteral("octo"), QStringLiteral("r"));
// Hides the constant of the same name in namespace test, which the using directive makes visible
// only from the enclosing scope. It copies Repository, so it must stay below it: constants of one
// file are initialized in the order they are written.
const PullRequestRef PullRequest9{Repository, 9};
// Lies between the commit times used below: a commit at 00:00:05 precedes the opening, one at
// 00:00:50 follows it.
const char* const OpenedAt = "2026-01-01T00:00:10Z";

Json Commit(const char* oid, const char* committedAt)
{
    return {{"__typename", "PullRequestCommit"}, {"commit", {{"oid", oid}, {"committedDate", committedAt}}}};
}

// A review shows that `oid` was on the pull request when it was submitted, so a head can be
// learned from it without a commit node.
Json Review(const char* oid, const char* submittedAt)
{
    return {{"__typename", "PullRequestReview"}, {"submittedAt", submittedAt}, {"author", {{"login", "rev"}}}, {"commit", {{"oid", oid}}}};
}

// `head` is where the pull request stands now, not at its opening. A null `base` leaves the
// baseRefOid key out altogether instead of writing null.
Json PullRequestJson(Json nodes, bool hasNextPage, Json cursor, Json base = "base0", const char* head = "C")
{
    Json pullRequest = {{"createdAt", OpenedAt}, {"headRefOid", head}, {"author", {{"login", "author"}}}};
    if (!base.is_null())
        pullRequest["baseRefOid"] = base;
    pullRequest["timelineItems"] = {{"pageInfo", {{"hasNextPage", hasNextPage}, {"endCursor", cursor}}}, {"nodes", std::move(nodes)}};
    return pullRequest;
}

QByteArray Page(Json pullRequest)
{
    return QByteArray::fromStdString(Json{{"data", {{"repository", {{"pullRequest", std::move(pullRequest)}}}}}}.dump());
}

// A GraphQL answer for the page whose "after" is `after` (JSON text: null or "\"c1\"").
FakeExchange TimelineAnswer(const QByteArray& after, const QByteArray& body)
{
    FakeExchange exchange = Answer("POST", "/graphql", 200, body);
    // "after" is the last variable, so the brace closes the variables and the fragment covers the
    // whole value. This tells the request for the first page from the one for the page after "c1".
    exchange.BodyContains = {"\"after\":" + after + "}"};
    return exchange;
}

FakeExchange Compare(const QByteArray& base, const QByteArray& head, const QByteArray& mergeBase)
{
    // An empty `mergeBase` gives "{}", an answer that succeeds but names no merge base.
    const QByteArray body = mergeBase.isEmpty() ? QByteArray("{}") : R"({"merge_base_commit": {"sha": ")" + mergeBase + R"("}})";
    return Answer("GET", "/repos/octo/r/compare/" + base + "..." + head, 200, body);
}

// `text` must be a valid time, because the parsed result is dereferenced without a check.
TimePoint At(const char* text)
{
    return *TimePoint::TryParse(QString::fromLatin1(text));
}

TEST(GitHubIterationsTest, ReadsTheTimelinePageByPageAndComparesEachHeadOnce)
{
    GitHubTestBench bench;
    bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
    // A was committed before the opening at 00:00:10, so it is the head the pull request was
    // opened on. B shows up twice, as a review here and as a commit on the second page, and must
    // still give one iteration.
    const Json firstNodes = Json::array({Commit("A", "2026-01-01T00:00:05Z"), Review("B", "2026-01-01T00:01:00Z")});
    const Json secondNodes = Json::array({Commit("B", "2026-01-01T00:00:50Z"), Commit("C", "2026-01-01T00:03:00Z")});
    // The timeline is scripted for two readings but each comparison below just once, so a second
    // reading that compared again would find no answer.
    for (int reading = 0; reading < 2; ++reading) {
        bench.Api().Add(TimelineAnswer("null", Page(PullRequestJson(firstNodes, true, "c1"))));
        bench.Api().Add(TimelineAnswer("\"c1\"", Page(PullRequestJson(secondNodes, false, nullptr))));
    }
    bench.Api().Add(Compare("base0", "A", "mA"));
    bench.Api().Add(Compare("base0", "B", "mB"));
    bench.Api().Add(Compare("base0", "C", "")); // no merge base named: the base itself

    // Iteration 1 takes the opening time and the author. B is dated 00:01:00 by its review, not
    // 00:00:50 by its commit. Iteration 3 falls back to base0 as its merge base.
    const std::vector<ReviewIteration> expected = {
        {1, QStringLiteral("A"), QStringLiteral("base0"), QStringLiteral("mA"), At(OpenedAt),
         ReviewIdentity{QStringLiteral("author"), QStringLiteral("author")}, IterationReason::Create},
        {2, QStringLiteral("B"), QStringLiteral("base0"), QStringLiteral("mB"), At("2026-01-01T00:01:00Z"), std::nullopt, IterationReason::Push},
        {3, QStringLiteral("C"), QStringLiteral("base0"), QStringLiteral("base0"), At("2026-01-01T00:03:00Z"), std::nullopt,
         IterationReason::Push},
    };
    EXPECT_EQ(Await(bench.Provider().GetIterationsAsync(PullRequest9, {}, {})), expected);
    // Both pages are read before the first comparison, and the comparisons follow the order of the
    // iterations.
    EXPECT_EQ(Targets(bench.Api()), (std::vector<QByteArray>{"/graphql", "/graphql", "/repos/octo/r/compare/base0...A",
                                                             "/repos/octo/r/compare/base0...B", "/repos/octo/r/compare/base0...C"}));

    // The document goes unchanged, as its golden copy; the first page's "after" is null.
    const QByteArray golden = ReadFixture(QStringLiteral("github/graphql/PullRequestTimeline.graphql"));
    const std::vector<FakeRequest> requests = bench.Api().Requests();
    const Json firstBody = ParseJson(requests[0].Body);
    EXPECT_EQ(QByteArray::fromStdString(firstBody["query"].get<std::string>()), golden);
    // Compared as bytes, so the order of the variables counts too, as does sending "after" as an
    // explicit null.
    EXPECT_EQ(requests[0].Body,
              QByteArray::fromStdString(Json{{"query", golden.toStdString()},
                                             {"variables", {{"owner", "octo"}, {"name", "r"}, {"number", 9}, {"after", nullptr}}}}
                                            .dump()));
    EXPECT_EQ(ParseJson(requests[1].Body)["variables"], (Json{{"owner", "octo"}, {"name", "r"}, {"number", 9}, {"after", "c1"}}));

    // Read again: the timeline is asked for again, the merge bases come from the cache …
    EXPECT_EQ(Await(bench.Provider().GetIterationsAsync(PullRequest9, {}, {})), expected);
    // Five requests from the first reading plus two timeline pages from the second.
    EXPECT_EQ(bench.Api().RequestCount(), 7);
    // … and the cached iterations cost nothing.
    EXPECT_EQ(Await(bench.Provider().IterationsAsync(PullRequest9, {}, {})), expected);
    EXPECT_EQ(bench.Api().RequestCount(), 7);
    EXPECT_TRUE(bench.Api().Unused().empty());
}

TEST(GitHubIterationsTest, AFailedReadKeepsTheIterationsReadBefore)
{
    GitHubTestBench bench;
    bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
    // With no nodes at all, the current head alone makes one iteration, on A.
    bench.Api().Add(TimelineAnswer("null", Page(PullRequestJson(Json::array(), false, nullptr, "base0", "A"))));
    bench.Api().Add(Compare("base0", "A", "mA"));
    const std::vector<ReviewIteration> first = Await(bench.Provider().GetIterationsAsync(PullRequest9, {}, {}));
    ASSERT_EQ(first.size(), 1u);

    bench.Api().Add(TimelineAnswer("null", Page(PullRequestJson(Json::array({Commit("A", "2026-01-01T00:00:01Z"),
                                                                                 Commit("B", "2026-01-01T00:05:00Z")}),
                                                                     false, nullptr, "base0", "B"))));
    // Only B needs an answer here: the merge base of A is cached from the first reading. The
    // timeline itself succeeds, so the reading fails halfway, after the new iterations are known
    // but before they are complete.
    bench.Api().Add(Answer("GET", "/repos/octo/r/compare/base0...B", 422, R"({"message": "No common ancestor."})"));
    const auto failure = FailureOf<PullRequestProviderException>([&] { Await(bench.Provider().GetIterationsAsync(PullRequest9, {}, {})); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Message(), QStringLiteral("GitHub returned 422: No common ancestor."));

    // Counted after the failure, so the check below shows that the earlier iterations come from
    // the cache without a new request.
    const int requests = bench.Api().RequestCount();
    EXPECT_EQ(Await(bench.Provider().IterationsAsync(PullRequest9, {}, {})), first);
    EXPECT_EQ(bench.Api().RequestCount(), requests);
}

TEST(GitHubIterationsTest, PagingStopsAtItsEndAndAfterTenPages)
{
    struct Case
    {
        const char* Name;
        int Pages;     // answers scripted, each saying there is a next page but the last
        Json Cursor;   // of every page
        int Requests;  // made
    };
    const Case cases[] = {
        {"three pages", 3, "c", 3},
        {"a next page without a cursor", 3, nullptr, 1},
        {"a tenth page that still has a next one", 11, "c", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GitHubTestBench bench;
        bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
        for (int page = 0; page < c.Pages; ++page) {
            Json nodes = Json::array();
            // Reviews of the same commit in a row add no iterations: up to 1000 of them on B still
            // count as one.
            for (int i = 0; i < 100; ++i)
                nodes.push_back(Review("B", "2026-01-02T00:00:00Z"));
            // With three pages this is true, true, false. With eleven it stays true on the last
            // one as well, so the timeline never announces its end.
            const bool hasNext = page + 1 < c.Pages || c.Pages == 11;
            // The null base leaves out the target commit, so no comparison requests disturb the
            // count of pages.
            FakeExchange answer = Answer("POST", "/graphql", 200, Page(PullRequestJson(nodes, hasNext, c.Cursor, nullptr, "C")));
            bench.Api().Add(answer);
        }
        const std::vector<ReviewIteration> iterations = Await(bench.Provider().GetIterationsAsync(PullRequest9, {}, {}));
        // What was read up to the stop is still used: each case gives the same three iterations,
        // even when pages were left unread.
        EXPECT_EQ(bench.Api().RequestCount(), c.Requests);
        // C where it was opened, the reviews on B, C now. Without a target commit nothing is
        // compared.
        ASSERT_EQ(iterations.size(), 3u);
        for (const ReviewIteration& iteration : iterations)
            EXPECT_TRUE(iteration.TargetCommit.isEmpty() && iteration.MergeBaseCommit.isEmpty());
    }
}

TEST(GitHubIterationsTest, APullRequestGitHubDoesNotShowIsNotFound)
{
    const QByteArray missing = R"({"data": {"repository": null}})";
    // The repository is visible but the pull request is not, unlike `missing`, where the
    // repository itself is null. Both must end in the same error.
    const QByteArray gone = R"({"data": {"repository": {"pullRequest": null}}})";
    struct Case
    {
        const char* Name;
        std::vector<QByteArray> Pages;
        QString Message;
    };
    const Case cases[] = {
        {"no repository", {missing}, QStringLiteral("GitHub could not find pull request #9.")},
        {"gone by the second page", {Page(PullRequestJson(Json::array(), true, "c1")), gone},
         QStringLiteral("GitHub could not find pull request #9.")},
        {"a NOT_FOUND error", {R"({"errors": [{"type": "NOT_FOUND", "message": "Could not resolve to a PullRequest with the number of 9."}]})"},
         QStringLiteral("GitHub: Could not resolve to a PullRequest with the number of 9.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GitHubTestBench bench;
        bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
        // These answers carry no condition on the body; they serve the requests in the order they
        // are added, so the valid page must come first.
        for (const QByteArray& page : c.Pages)
            bench.Api().Add(Answer("POST", "/graphql", 200, page));
        const auto failure =
            FailureOf<PullRequestProviderException>([&] { Await(bench.Provider().GetIterationsAsync(PullRequest9, {}, {})); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Kind(), Kind::NotFound);
        EXPECT_EQ(failure->Message(), c.Message);
        // One request per scripted page: a missing pull request is neither retried nor followed by
        // a comparison.
        EXPECT_EQ(bench.Api().RequestCount(), static_cast<int>(c.Pages.size()));
        // Nothing was cached: the next look-up reads again (and finds nothing to answer it).
        EXPECT_TRUE(FailureOf<PullRequestProviderException>([&] { Await(bench.Provider().IterationsAsync(PullRequest9, {}, {})); }));
    }
}

TEST(GitHubIterationsTest, CommitIdsAreEscapedInTheComparePath)
{
    GitHubTestBench bench;
    bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
    // The ids hold characters that would change the address if sent as they are: "/" would add a
    // path segment, "?" would begin a query and "#" a fragment.
    bench.Api().Add(TimelineAnswer("null", Page(PullRequestJson(Json::array(), false, nullptr, "v1^{} /x", "h?#"))));
    // "v1^{} /x" becomes "v1%5E%7B%7D%20%2Fx" and "h?#" becomes "h%3F%23". Each id is escaped by
    // itself, so the three dots between them stay as they are.
    bench.Api().Add(Answer("GET", "/repos/octo/r/compare/v1%5E%7B%7D%20%2Fx...h%3F%23", 200, R"({"merge_base_commit": {"sha": "m"}})"));
    const std::vector<ReviewIteration> iterations = Await(bench.Provider().GetIterationsAsync(PullRequest9, {}, {}));
    ASSERT_EQ(iterations.size(), 1u);
    EXPECT_EQ(iterations[0].MergeBaseCommit, QStringLiteral("m"));
    // Had the path been escaped differently, the comparison would have matched no scripted answer
    // and would be listed here.
    EXPECT_TRUE(bench.Api().Unmatched().empty());
}

} // namespace
} // namespace velmor
