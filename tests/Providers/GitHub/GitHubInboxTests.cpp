// The inbox: four searches for the user's open pull requests of an account, one after
// another, merged into one list of rows, newest first.
#include "GitHubFakes.h"
#include "GitHubTestBench.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace test;

// One search result node as GraphQL nests it. Without `reviews` the node carries an empty
// latestReviews list, so it gives no vote.
Json Found(const char* owner, const char* name, int number, const char* createdAt, Json reviews = Json::array())
{
    return {{"number", number}, {"title", "t"}, {"createdAt", createdAt}, {"state", "OPEN"}, {"author", {{"login", "author"}}},
            {"repository", {{"name", name}, {"owner", {{"login", owner}}}}}, {"latestReviews", {{"nodes", std::move(reviews)}}}};
}

// A null `viewer` becomes "viewer": null, not an object with a null login, which is how the answer
// says there is no signed-in user.
FakeExchange Search(const QByteArray& query, Json nodes, Json viewer = "Me")
{
    FakeExchange exchange = GraphQlAnswer("InboxSearch", {{"viewer", viewer.is_null() ? Json(nullptr) : Json{{"login", viewer}}},
                                                          {"search", {{"nodes", std::move(nodes)}}}});
    // Added to the operation name that GraphQlAnswer already asks for, so each of the searches
    // gets its own answer. The closing quote makes the query match to its end: an answer for "...
    // repo:octo/a" would not serve "... repo:octo/a repo:octo/b".
    exchange.BodyContains.append("\"query\":\"" + query + "\"");
    return exchange;
}

// Each project turns into a "repo:octo/<project>" term of the search; an empty list turns into
// "user:octo".
ProviderAccount Account(QStringList projects)
{
    return ProviderAccount{QStringLiteral("github"), QStringLiteral("github.com"), QStringLiteral("octo"), std::move(projects)};
}

std::vector<int> Numbers(const std::vector<PullRequestSummary>& rows)
{
    std::vector<int> numbers;
    for (const PullRequestSummary& row : rows)
        numbers.push_back(row.PullRequest.Ref.Number);
    return numbers;
}

TEST(GitHubInboxTest, MergesTheFourSearchesIntoRowsNewestFirst)
{
    GitHubTestBench bench;
    FakeHttpServer& api = WithToken(bench).Api();
    // The login is "me" while the viewer is "Me", so the vote counts only if logins are compared
    // without regard to case.
    const Json approvedByMe = Json::array({{{"author", {{"login", "me"}}}, {"state", "APPROVED"}}});
    api.Add(Search("is:pr is:open archived:false review-requested:@me repo:octo/a repo:octo/b",
                   Json::array({Found("octo", "a", 1, "2026-01-01T00:00:00Z"), Found("octo", "b", 2, "2026-03-01T00:00:00Z")})));
    // OCTO/A 1 is octo/a 1 in other letters and must merge into the row already found. This answer
    // names another viewer, yet the approval by "me" in it still has to count, so the viewer must
    // come from a different answer.
    api.Add(Search("is:pr is:open archived:false reviewed-by:@me repo:octo/a repo:octo/b",
                   Json::array({Found("OCTO", "A", 1, "2026-01-01T00:00:00Z"), Found("octo", "b", 3, "2026-02-01T00:00:00Z", approvedByMe)}),
                   "Other"));
    // The node with nothing but a number must be dropped without failing the search: 5 is missing
    // from the rows expected below.
    api.Add(Search("is:pr is:open archived:false author:@me repo:octo/a repo:octo/b",
                   Json::array({Found("octo", "a", 4, "2026-02-01T00:00:00Z"), Json{{"number", 5}}})));
    // Pull request 2 was already found as a review request, so this finding adds no row but sets
    // MentionsMe on the existing one.
    api.Add(Search("is:pr is:open archived:false mentions:@me repo:octo/a repo:octo/b", Json::array({Found("octo", "b", 2, "2026-03-01T00:00:00Z")})));

    const std::vector<PullRequestSummary> rows = Await(bench.Provider().ListMineAsync(Account({QStringLiteral("a"), QStringLiteral("b")}), {}, {}));
    // Equal creation times keep the order of first finding: 3 before 4.
    EXPECT_EQ(Numbers(rows), (std::vector<int>{2, 3, 4, 1}));
    EXPECT_TRUE(rows[0].IsReviewer && rows[0].MentionsMe);
    EXPECT_TRUE(rows[1].IsReviewer);
    EXPECT_EQ(rows[1].MyVote, ReviewVote::Approved);
    EXPECT_FALSE(rows[2].IsReviewer || rows[2].MentionsMe);
    // The first finding's node is kept: its owner as the first search wrote it.
    EXPECT_EQ(rows[3].PullRequest.Ref.Repository.Organization, QStringLiteral("octo"));
    EXPECT_EQ(rows[3].PullRequest.WebUrl, QUrl(QStringLiteral("https://github.com/octo/a/pull/1")));
    EXPECT_EQ(api.RequestCount(), 4);
    EXPECT_EQ(api.Requests()[0].Body,
              GraphQlRequest("InboxSearch", {{"query", "is:pr is:open archived:false review-requested:@me repo:octo/a repo:octo/b"}}));
    EXPECT_TRUE(api.Unused().empty());
}

TEST(GitHubInboxTest, AnOwnerWithoutRepositoriesIsSearchedWholeOnItsOwnHost)
{
    GitHubTestBench bench;
    FakeHttpServer& enterprise = WithToken(bench).Enterprise();
    // The same four qualifiers in the order the provider sends them, here with the owner as the
    // only scope.
    for (const char* qualifier : {"review-requested:@me", "reviewed-by:@me", "author:@me", "mentions:@me"}) {
        FakeExchange search = Search(QByteArray("is:pr is:open archived:false ") + qualifier + " user:octo", Json::array());
        // The enterprise host serves GraphQL under /api/graphql, so the target that GraphQlAnswer
        // sets has to be replaced.
        search.Target = "/api/graphql";
        enterprise.Add(search);
    }
    ProviderAccount account = Account({});
    account.Host = GitHubTestBench::EnterpriseHost;
    EXPECT_TRUE(Await(bench.Provider().ListMineAsync(account, {}, {})).empty());
    EXPECT_EQ(enterprise.RequestCount(), 4);
    EXPECT_TRUE(enterprise.Unused().empty());
}

TEST(GitHubInboxTest, NoViewerGivesNoRowsAndAFailedSearchFailsTheListing)
{
    {
        GitHubTestBench bench;
        FakeHttpServer& api = WithToken(bench).Api();
        FakeExchange search = Search("", Json::array({Found("octo", "a", 1, "2026-01-01T00:00:00Z")}), nullptr);
        // Drops the query condition that Search appended last. What remains is the operation name,
        // so this one answer can serve all four searches.
        search.BodyContains.removeLast();
        search.Times = 4;
        api.Add(search);
        // The answer does contain a pull request; the list is empty because there is no viewer to
        // relate it to. The four searches are still sent.
        EXPECT_TRUE(Await(bench.Provider().ListMineAsync(Account({}), {}, {})).empty());
        EXPECT_EQ(api.RequestCount(), 4);
    }
    {
        GitHubTestBench bench;
        FakeHttpServer& api = WithToken(bench).Api();
        api.Add(Search("is:pr is:open archived:false review-requested:@me user:octo", Json::array({Found("octo", "a", 1, "2026-01-01T00:00:00Z")})));
        // GraphQL reports the failure inside a 200 answer, so the provider has to look at "errors"
        // and not just at the status.
        FakeExchange refused = Answer("POST", "/graphql", 200, R"({"errors": [{"message": "Search is unavailable."}]})");
        api.Add(refused);
        const auto failure = FailureOf<PullRequestProviderException>([&] { Await(bench.Provider().ListMineAsync(Account({}), {}, {})); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Message(), QStringLiteral("GitHub: Search is unavailable."));
        // The first search succeeded and the second failed: the row already found is not returned,
        // and the remaining two searches are not sent.
        EXPECT_EQ(api.RequestCount(), 2);
    }
}

} // namespace
} // namespace velmor
