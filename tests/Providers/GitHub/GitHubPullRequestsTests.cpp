// The provider's pull-request reads and the signed-in user, through the real stack
// against the loopback fakes.
#include "GitHubFakes.h"
#include "GitHubTestBench.h"

#include "Providers/GitHub/GitHubUrls.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace test;
using Kind = PullRequestProviderErrorKind;

// The helper from GitHubUrls builds the reference, not this test, so expected values carry
// whatever it derives, such as the WebUrl that the listing test extends with "/pull/4".
RepositoryRef RepositoryAt(const QString& host, const char* owner, const char* name)
{
    return GitHubUrls::Repository(host, QString::fromUtf8(owner), QString::fromUtf8(name));
}

// Built during static initialisation, before any test body runs. The fake targets below spell out
// "octo/r", so they have to change together with it.
const RepositoryRef Public = RepositoryAt(QStringLiteral("github.com"), "octo", "r");

// The smallest list entry the tests need. It has no "html_url", so a test that adds none sees the
// web address derived from the repository, and the author has a login but no name, so the login
// has to serve as both.
Json ListedPullRequest(int number, const char* createdAt, const char* title = "t")
{
    return Json{{"number", number},
                {"title", title},
                {"state", "open"},
                {"created_at", createdAt},
                {"user", {{"login", "author"}}},
                {"head", {{"ref", "feature/x"}}},
                {"base", {{"ref", "main"}}}};
}

// Runs the same two-page listing against both hosts, then an empty one. The four entries arrive as
// 1, 2, 3, 4 over two pages, so the expected order can only come from sorting after both pages are
// read.
TEST(GitHubPullRequestsTest, ListsTheOpenPullRequestsNewestFirst)
{
    struct Case
    {
        const char* Name;
        bool Enterprise;
    };
    for (const Case& c : {Case{"the public host", false}, Case{"an Enterprise host", true}}) {
        SCOPED_TRACE(c.Name);
        // A new bench for each case keeps the request count and the unmatched list below free of
        // the previous case's traffic.
        GitHubTestBench bench;
        WithToken(bench);
        FakeHttpServer& server = c.Enterprise ? bench.Enterprise() : bench.Api();
        // The REST root differs by host: github.com is served from the root of api.github.com, an
        // Enterprise host from /api/v3/ on its own name.
        const QByteArray root = c.Enterprise ? "/api/v3/" : "/";
        const QByteArray host = c.Enterprise ? "ghe.example.com" : "api.github.com";
        FakeExchange first = Answer("GET", root + "repos/octo/r/pulls?state=open&per_page=100", 200,
                                    Body(Json::array({ListedPullRequest(1, "2026-01-01T00:00:00Z", "old"),
                                                      ListedPullRequest(2, "2026-03-01T00:00:00Z", "same time, listed first")})));
        // The link names the real API host, not the loopback address, and following it must still
        // reach the same fake. Without this header the listing would end after numbers 1 and 2.
        first.Headers.emplace_back("Link", "<https://" + host + root + R"(repos/octo/r/pulls?state=open&per_page=100&page=2>; rel="next")");
        server.Add(first);
        // 01:00 at +01:00 is midnight UTC, the same instant as number 2 on the first page.
        // Comparing the date texts would put 3 before 2. This answer has no Link header, which
        // ends the paging.
        server.Add(Answer("GET", root + "repos/octo/r/pulls?state=open&per_page=100&page=2", 200,
                          Body(Json::array({ListedPullRequest(3, "2026-03-01T01:00:00+01:00", "same time, listed second"),
                                            ListedPullRequest(4, "2026-05-01T00:00:00Z", "new")}))));

        const RepositoryRef repository = RepositoryAt(c.Enterprise ? GitHubTestBench::EnterpriseHost : QStringLiteral("github.com"), "octo", "r");
        const std::vector<PullRequest> open = Await(bench.Provider().ListActiveAsync(repository, {}, {}));
        std::vector<int> numbers;
        for (const PullRequest& pullRequest : open)
            numbers.push_back(pullRequest.Ref.Number);
        // Newest first by instant: 4 (May), then 2 and 3 (the same instant in March, kept in the
        // order they were listed), then 1 (January).
        EXPECT_EQ(numbers, (std::vector<int>{4, 2, 3, 1}));
        // Stops the test here if the size is wrong, because the lines below index the vector.
        ASSERT_EQ(open.size(), 4u);
        EXPECT_EQ(open[0].Ref.Repository, repository);
        EXPECT_EQ(open[0].Title, QStringLiteral("new"));
        EXPECT_EQ(open[0].SourceBranch, QStringLiteral("feature/x"));
        EXPECT_EQ(open[0].WebUrl, QUrl(repository.WebUrl.toString() + QStringLiteral("/pull/4")));
        // One request per page, and none that the fake had no answer for.
        EXPECT_EQ(server.RequestCount(), 2);
        EXPECT_TRUE(server.Unmatched().empty());
    }

    GitHubTestBench bench;
    WithToken(bench);
    // An empty page is a valid answer and gives an empty list, not a failure.
    bench.Api().Add(Answer("GET", "/repos/octo/r/pulls?state=open&per_page=100", 200, "[]"));
    EXPECT_TRUE(Await(bench.Provider().ListActiveAsync(Public, {}, {})).empty());
}

// Each case lists the exact exchanges the search may make. It asks the repository first, reads the
// repository itself only when that finds nothing, and asks the parent only when the answer names
// one completely.
TEST(GitHubPullRequestsTest, FindsTheBranchsPullRequestInTheRepositoryOrItsForkParent)
{
    // The head filter is "octo:feature/x" percent-encoded, owner first. One result is enough,
    // hence per_page=1.
    const QByteArray search = "/repos/octo/r/pulls?state=open&head=octo%3Afeature%2Fx&per_page=1";
    // Only the path changes to the parent. The head owner stays "octo", because the branch lives
    // in the fork even when its pull request is open in acme/up.
    const QByteArray parentSearch = "/repos/acme/up/pulls?state=open&head=octo%3Afeature%2Fx&per_page=1";
    const QByteArray found = Body(Json::array({ListedPullRequest(8, "2026-01-01T00:00:00Z")}));
    struct Case
    {
        const char* Name;
        std::vector<FakeExchange> Exchanges;
        // The repository the pull request must be reported in, or none when the search must come
        // back empty without failing.
        std::optional<RepositoryRef> FoundIn;
    };
    // The number of exchanges shows where each search stops: one when the first search finds
    // something, two when there is no usable parent (no parent, an empty name or an owner without
    // a login), three when the parent is searched as well.
    const Case cases[] = {
        {"open in the repository itself", {Answer("GET", search, 200, found)}, Public},
        {"open in the fork's parent",
         {Answer("GET", search, 200, "[]"),
          Answer("GET", "/repos/octo/r", 200, R"({"name": "r", "fork": true, "parent": {"name": "up", "owner": {"login": "acme"}}})"),
          Answer("GET", parentSearch, 200, found)},
         RepositoryAt(QStringLiteral("github.com"), "acme", "up")},
        {"open nowhere",
         {Answer("GET", search, 200, "[]"),
          Answer("GET", "/repos/octo/r", 200, R"({"name": "r", "fork": true, "parent": {"name": "up", "owner": {"login": "acme"}}})"),
          Answer("GET", parentSearch, 200, "[]")},
         std::nullopt},
        {"not a fork", {Answer("GET", search, 200, "[]"), Answer("GET", "/repos/octo/r", 200, R"({"name": "r"})")}, std::nullopt},
        {"a parent without a name",
         {Answer("GET", search, 200, "[]"), Answer("GET", "/repos/octo/r", 200, R"({"parent": {"name": "", "owner": {"login": "acme"}}})")},
         std::nullopt},
        {"a parent whose owner has no login",
         {Answer("GET", search, 200, "[]"), Answer("GET", "/repos/octo/r", 200, R"({"parent": {"name": "up", "owner": {}}})")},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GitHubTestBench bench;
        WithToken(bench);
        std::vector<QByteArray> expectedTargets;
        // Registers the answers and records their targets in the same order, so the comparison
        // below catches a skipped, extra or reordered request.
        for (const FakeExchange& exchange : c.Exchanges) {
            bench.Api().Add(exchange);
            expectedTargets.push_back(exchange.Target);
        }
        const std::optional<PullRequest> pullRequest =
            Await(bench.Provider().FindForBranchAsync(Public, QStringLiteral("feature/x"), {}, {}));
        EXPECT_EQ(Targets(bench.Api()), expectedTargets);
        // Once this holds, a found pull request implies that FoundIn is set, so dereferencing it
        // below is valid.
        ASSERT_EQ(pullRequest.has_value(), c.FoundIn.has_value());
        if (pullRequest) {
            // The reference must name the repository that was searched successfully: for the fork
            // case that is acme/up number 8, not octo/r.
            EXPECT_EQ(pullRequest->Ref, (PullRequestRef{*c.FoundIn, 8}));
            EXPECT_EQ(pullRequest->SourceBranch, QStringLiteral("feature/x"));
        }
    }

    // A failure of any of its reads fails the search; it is not "none".
    GitHubTestBench bench;
    WithToken(bench);
    bench.Api().Add(Answer("GET", search, 200, "[]"));
    // The empty first search forces the repository read, and that read fails. Swallowing the 404
    // would look the same to a caller as a branch without a pull request.
    bench.Api().Add(Answer("GET", "/repos/octo/r", 404));
    const auto failure = FailureOf<PullRequestProviderException>(
        [&] { Await(bench.Provider().FindForBranchAsync(Public, QStringLiteral("feature/x"), {}, {})); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), Kind::NotFound);
}

TEST(GitHubPullRequestsTest, GetsOnePullRequest)
{
    GitHubTestBench bench;
    WithToken(bench);
    Json answer = ListedPullRequest(5, "2026-01-01T00:00:00Z");
    // The state is "closed", and it is the merge date that turns this into Completed. The inbox
    // mapping reports a pull request closed without a merge as Abandoned.
    answer["state"] = "closed";
    answer["merged_at"] = "2026-02-01T00:00:00Z";
    answer["html_url"] = "https://github.com/octo/r/pull/5";
    answer["draft"] = true;
    bench.Api().Add(Answer("GET", "/repos/octo/r/pulls/5", 200, Body(answer)));
    bench.Api().Add(Answer("GET", "/repos/octo/r/pulls/6", 404));

    const PullRequest pullRequest = Await(bench.Provider().GetAsync(PullRequestRef{Public, 5}, {}, {}));
    // Compares the whole value, so fields the answer leaves out are checked too: without a body
    // the description is empty, and without a user name the login fills both parts of the
    // identity.
    EXPECT_EQ(pullRequest, (PullRequest{PullRequestRef{Public, 5}, QStringLiteral("t"), QString(),
                                        ReviewIdentity{QStringLiteral("author"), QStringLiteral("author")}, PullRequestStatus::Completed, true,
                                        QStringLiteral("feature/x"), QStringLiteral("main"), *TimePoint::TryParse(QStringLiteral("2026-01-01T00:00:00Z")),
                                        QUrl(QStringLiteral("https://github.com/octo/r/pull/5"))}));

    // Number 6 is answered with 404, which must surface as an exception of kind NotFound.
    const auto failure = FailureOf<PullRequestProviderException>([&] { Await(bench.Provider().GetAsync(PullRequestRef{Public, 6}, {}, {})); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), Kind::NotFound);
}

// The repository argument serves to choose the host: the request goes to /user on the Enterprise
// fake and contains neither "team" nor "tool".
TEST(GitHubPullRequestsTest, TellsWhoIsSignedIn)
{
    struct Case
    {
        const char* Answer;
        std::optional<ReviewIdentity> Expected; // none: the sentence below
    };
    // An empty name falls back to the login. A login that is absent or empty is a failure even
    // when a name is given, since the login is the identity's id.
    const Case cases[] = {
        {R"({"login": "octo", "name": "Octo Cat"})", ReviewIdentity{QStringLiteral("octo"), QStringLiteral("Octo Cat")}},
        {R"({"login": "octo", "name": ""})", ReviewIdentity{QStringLiteral("octo"), QStringLiteral("octo")}},
        {R"({"name": "Nobody"})", std::nullopt},
        {R"({"login": ""})", std::nullopt},
    };
    for (const Case& c : cases) {
        // The JSON answer doubles as the case's name in failure output.
        SCOPED_TRACE(c.Answer);
        GitHubTestBench bench;
        WithToken(bench);
        bench.Enterprise().Add(Answer("GET", "/api/v3/user", 200, c.Answer));
        const RepositoryRef repository = RepositoryAt(GitHubTestBench::EnterpriseHost, "team", "tool");
        if (c.Expected) {
            EXPECT_EQ(Await(bench.Provider().GetCurrentIdentityAsync(repository, {}, {})), *c.Expected);
            continue;
        }
        const auto failure = FailureOf<PullRequestProviderException>(
            [&] { Await(bench.Provider().GetCurrentIdentityAsync(repository, {}, {})); });
        ASSERT_TRUE(failure);
        // The HTTP call itself succeeded with 200, so the kind is the general Failed, with a
        // message that says what was lacking.
        EXPECT_EQ(failure->Kind(), Kind::Failed);
        EXPECT_EQ(failure->Message(), QStringLiteral("GitHub did not say who is signed in."));
    }
}

TEST(GitHubPullRequestsTest, DiscoversTheUsersAccountAndOrganisations)
{
    GitHubTestBench bench;
    WithToken(bench);
    bench.Api().Add(Answer("GET", "/user", 200, R"({"login": "Octo"})"));
    // Holds the awkward entries on purpose: unsorted names, the user's own login in other case, an
    // empty login and an object without one. The second page adds a repeat in other case and a
    // null entry.
    FakeExchange first = Answer("GET", "/user/orgs?per_page=100", 200,
                                R"([{"login": "zeta"}, {"login": "octo"}, {"login": ""}, {"login": "Alpha"}, {}])");
    first.Headers = {{"Link", R"(<https://api.github.com/user/orgs?per_page=100&page=2>; rel="next")"}};
    bench.Api().Add(first);
    bench.Api().Add(Answer("GET", "/user/orgs?per_page=100&page=2", 200, R"([{"login": "beta"}, {"login": "ZETA"}, null])"));

    const AccountDiscovery discovery = Await(bench.Directory().DiscoverAsync({}, {}));
    EXPECT_EQ(bench.Directory().ProviderId(), QStringLiteral("github"));
    EXPECT_EQ(discovery.SignedInAs, QStringLiteral("Octo"));
    QStringList names;
    for (const ProviderAccount& account : discovery.Accounts) {
        names.append(account.Organization);
        EXPECT_EQ(account.ProviderId, QStringLiteral("github"));
        EXPECT_EQ(account.Host, QStringLiteral("github.com"));
        EXPECT_TRUE(account.Projects.isEmpty());
    }
    // The user's own account comes first, then the organisations sorted without regard to case.
    // "octo" is dropped as a repeat of "Octo" and "ZETA" as a repeat of "zeta", so the first
    // spelling stays. Entries without a login are skipped.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Octo"), QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("zeta")}));
    // Three HTTP requests were made, yet the token was asked for once, for the github.com web
    // address and not for the API host.
    ASSERT_EQ(bench.Tokens().Requests().size(), 1u);
    EXPECT_EQ(bench.Tokens().Requests()[0].Remote, QUrl(QStringLiteral("https://github.com/")));

    // Without a login the organisations are not read.
    GitHubTestBench nobody;
    WithToken(nobody);
    nobody.Api().Add(Answer("GET", "/user", 200, R"({"login": null})"));
    const auto failure = FailureOf<PullRequestProviderException>([&] { Await(nobody.Directory().DiscoverAsync({}, {})); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Message(), QStringLiteral("GitHub did not say who is signed in."));
    // Just /user was requested: discovery stops before the organisations when the login is null.
    EXPECT_EQ(nobody.Api().RequestCount(), 1);
}

// No token and no fake answers are set up, because everything checked here is worked out locally
// from the given text or address.
TEST(GitHubPullRequestsTest, ProviderIdentityAndRecognisersUseTheEnterpriseHosts)
{
    GitHubTestBench bench;
    GitHubPullRequestProvider& provider = bench.Provider();
    EXPECT_EQ(provider.Id(), QStringLiteral("github"));
    EXPECT_EQ(provider.DisplayName(), QStringLiteral("GitHub"));
    const ProviderCapabilities capabilities = provider.Capabilities();
    EXPECT_TRUE(capabilities.Votes && capabilities.AutoComplete && capabilities.Policies && capabilities.Comments
                && capabilities.Mentions && capabilities.Suggestions && capabilities.EditComments);
    // The vectors are compared in order, so the order in which the choices are offered is part of
    // the contract.
    EXPECT_EQ(capabilities.VoteChoices,
              (std::vector<ReviewVote>{ReviewVote::Approved, ReviewVote::ApprovedWithSuggestions, ReviewVote::WaitingForAuthor}));
    // A mention uses the identity's id, which is the login, and not the display name "Octo Cat".
    EXPECT_EQ(provider.FormatMention(ReviewIdentity{QStringLiteral("octo"), QStringLiteral("Octo Cat")}), QStringLiteral("@octo"));
    // The host is matched without regard to case, and the result has the configured lower-case
    // spelling. The ".git" ending is not part of the name.
    EXPECT_EQ(provider.MatchRemote(QStringLiteral("git@GHE.example.com:team/tool.git")),
              RepositoryAt(GitHubTestBench::EnterpriseHost, "team", "tool"));
    EXPECT_TRUE(provider.ParsePullRequestUrl(QUrl(QStringLiteral("https://ghe.example.com/team/tool/pull/2"))));
    EXPECT_TRUE(provider.MatchAccount(QUrl(QStringLiteral("https://ghe.example.com/orgs/team"))));
    // A host that is not configured must be refused, even though the rest of the remote has the
    // same shape as the accepted one.
    EXPECT_FALSE(provider.MatchRemote(QStringLiteral("git@other.example.com:team/tool.git")));
}

} // namespace
} // namespace velmor
