// Reviewers from the reviews and the requests, checks as policy evaluations, and
// auto-merge turned on and off, against the loopback fakes.
#include "GitHubFakes.h"
#include "GitHubTestBench.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace test;
using Kind = PullRequestProviderErrorKind;

// The checks query and the merge settings query both send exactly these variables, and the tests
// compare whole request bodies, so a missing or additional variable fails them. The values must
// agree with PullRequest9 and with the REST paths below.
const Json ChecksVariables = {{"owner", "octo"}, {"name", "r"}, {"number", 9}};

ReviewIdentity Identity(const char* id, const char* name)
{
    return ReviewIdentity{QString::fromLatin1(id), QString::fromLatin1(name)};
}

// Puts the repository object where the client looks for it. A null argument gives {"repository":
// null}, which is how the failure cases below express a repository that GitHub does not show.
Json MergeSettingsAnswer(Json repository)
{
    return {{"repository", std::move(repository)}};
}

TEST(GitHubChecksTest, ReviewersComeFromTheReviewsThenTheRequests)
{
    GitHubTestBench bench;
    FakeHttpServer& api = WithToken(bench).Api();
    // Page one holds ann's review of 2 January and page two holds bob's of 1 January. Bob is
    // nevertheless expected first, so the order of arrival does not decide the order of the list.
    // The lower-case "approved" must still count as an approval.
    FakeExchange reviews = Answer("GET", "/repos/octo/r/pulls/9/reviews?per_page=100", 200,
                                  Body(Json::array({{{"id", 1}, {"user", {{"login", "ann"}}}, {"state", "approved"},
                                                     {"submitted_at", "2026-01-02T00:00:00Z"}}})));
    reviews.Headers.emplace_back("Link", R"(<https://api.github.com/repos/octo/r/pulls/9/reviews?per_page=100&page=2>; rel="next")");
    api.Add(reviews);
    api.Add(Answer("GET", "/repos/octo/r/pulls/9/reviews?per_page=100&page=2", 200,
                   Body(Json::array({{{"id", 2}, {"user", {{"login", "bob"}, {"name", "Bob B"}}}, {"state", "COMMENTED"},
                                      {"submitted_at", "2026-01-01T00:00:00Z"}}}))));
    // "ANN" differs from the reviewer ann only in case and must not produce a second entry, nor
    // reset her vote. That leaves cy and the team as the additions from the requests.
    api.Add(Answer("GET", "/repos/octo/r/pulls/9/requested_reviewers", 200,
                   R"({"users": [{"login": "ANN"}, {"login": "cy"}], "teams": [{"slug": "core"}]})"));

    const std::vector<PullRequestReviewer> reviewers = Await(bench.Provider().GetReviewersAsync(PullRequest9, {}, {}));
    // A comment is no vote, so bob gets None. Without a name the login is shown, as for ann and
    // cy, while a team gets the prefix "team:" in its id only, which keeps it apart from a user
    // whose login is the same.
    const std::vector<PullRequestReviewer> expected = {
        {Identity("bob", "Bob B"), ReviewVote::None, false},
        {Identity("ann", "ann"), ReviewVote::Approved, false},
        {Identity("cy", "cy"), ReviewVote::None, false},
        {Identity("team:core", "core"), ReviewVote::None, false},
    };
    EXPECT_EQ(reviewers, expected);
    // The requests are read last, after both review pages.
    EXPECT_EQ(Targets(api).back(), "/repos/octo/r/pulls/9/requested_reviewers");
    // Nothing left over means that the second review page was really fetched.
    EXPECT_TRUE(api.Unused().empty());
}

TEST(GitHubChecksTest, AFailedReviewReadSendsNoSecondRequest)
{
    GitHubTestBench bench;
    FakeHttpServer& api = WithToken(bench).Api();
    api.Add(Answer("GET", "/repos/octo/r/pulls/9/reviews?per_page=100", 404, R"({"message": "Not Found"})"));
    const auto failure = FailureOf<PullRequestProviderException>([&] { Await(bench.Provider().GetReviewersAsync(PullRequest9, {}, {})); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), Kind::NotFound);
    // The reviews must have succeeded before the requested reviewers are asked for; two reads
    // started side by side would make this count 2.
    EXPECT_EQ(api.RequestCount(), 1);
}

TEST(GitHubChecksTest, PoliciesComeFromTheReviewDecisionAndTheHeadCommitsChecks)
{
    GitHubTestBench bench;
    FakeHttpServer& api = WithToken(bench).Api();
    // The two kinds of context use different fields: a check run has a name, a status and a
    // conclusion, whereas a commit status has a context and a single state.
    const Json contexts = Json::array({
        {{"__typename", "CheckRun"}, {"name", "build"}, {"status", "COMPLETED"}, {"conclusion", "FAILURE"}, {"isRequired", true}},
        {{"__typename", "StatusContext"}, {"context", "ci/lint"}, {"state", "PENDING"}, {"isRequired", false}},
    });
    const Json commits = {{"nodes", Json::array({{{"commit", {{"statusCheckRollup", {{"contexts", {{"nodes", contexts}}}}}}}}})}};
    // Both answers belong to the same operation and are used in the order they are added: the
    // filled one for the first read, the null pull request for the read at the end.
    api.Add(GraphQlAnswer("PullRequestChecks", {{"repository", {{"pullRequest", {{"reviewDecision", "REVIEW_REQUIRED"}, {"commits", commits}}}}}}));
    api.Add(GraphQlAnswer("PullRequestChecks", {{"repository", {{"pullRequest", nullptr}}}}));

    const std::vector<PolicyEvaluation> policies = Await(bench.Provider().GetPolicyEvaluationsAsync(PullRequest9, {}, {}));
    // The review decision comes first, then the contexts in the order GitHub lists them. A missing
    // review and a failed check are both Rejected, a pending status is Queued, and isRequired
    // becomes the last field.
    const std::vector<PolicyEvaluation> expected = {
        {QStringLiteral("Required reviews"), PolicyStatus::Rejected, true},
        {QStringLiteral("build"), PolicyStatus::Rejected, true},
        {QStringLiteral("ci/lint"), PolicyStatus::Queued, false},
    };
    EXPECT_EQ(policies, expected);
    EXPECT_TRUE(policies[1].NeedsAttention());
    EXPECT_EQ(api.Requests()[0].Body, GraphQlRequest("PullRequestChecks", ChecksVariables));
    // A pull request GitHub no longer shows has no checks.
    EXPECT_TRUE(Await(bench.Provider().GetPolicyEvaluationsAsync(PullRequest9, {}, {})).empty());
}

TEST(GitHubChecksTest, AutoMergeUsesTheFirstMethodTheRepositoryAllows)
{
    struct Case
    {
        const char* Name;
        bool Merge;
        bool Squash;
        bool Rebase;
        const char* Method;
    };
    // Merge is preferred to squash and squash to rebase, so each row takes away the method that
    // won the row before. With false, true, true the winner is SQUASH; with all three false the
    // call still goes out as REBASE instead of failing.
    const Case cases[] = {
        {"merge commits allowed", true, true, true, "MERGE"},
        {"squash and rebase", false, true, true, "SQUASH"},
        {"only rebase", false, false, true, "REBASE"},
        {"nothing said: rebase", false, false, false, "REBASE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GitHubTestBench bench;
        FakeHttpServer& api = WithToken(bench).Api();
        api.Add(GraphQlAnswer("PullRequestMergeSettings",
                              MergeSettingsAnswer({{"autoMergeAllowed", true}, {"mergeCommitAllowed", c.Merge}, {"squashMergeAllowed", c.Squash},
                                                   {"rebaseMergeAllowed", c.Rebase}, {"pullRequest", {{"id", "PR_node"}}}})));
        // A result whose only field is null still counts as success.
        api.Add(GraphQlAnswer("EnableAutoMerge", {{"result", {{"clientMutationId", nullptr}}}}));
        Await(bench.Provider().SetAutoCompleteAsync(PullRequest9, Identity("me", "me"), {}, {}));
        const std::vector<FakeRequest> requests = api.Requests();
        // This has to stop the test, because the next lines index both requests.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].Body, GraphQlRequest("PullRequestMergeSettings", ChecksVariables));
        // The mutation names the pull request by the node id from the first answer, not by its
        // number, which is why the settings are read first.
        EXPECT_EQ(requests[1].Body, GraphQlRequest("EnableAutoMerge", {{"pullRequestId", "PR_node"}, {"mergeMethod", c.Method}}));
    }
}

TEST(GitHubChecksTest, TurningAutoMergeOffDoesNotAskWhetherItIsAllowed)
{
    GitHubTestBench bench;
    FakeHttpServer& api = WithToken(bench).Api();
    // With an identity this same answer is a failure, as the next test shows. Without one the
    // settings are still read, but only the node id matters.
    api.Add(GraphQlAnswer("PullRequestMergeSettings", MergeSettingsAnswer({{"autoMergeAllowed", false}, {"pullRequest", {{"id", "PR_node"}}}})));
    api.Add(GraphQlAnswer("DisableAutoMerge", {{"result", {{"clientMutationId", nullptr}}}}));
    Await(bench.Provider().SetAutoCompleteAsync(PullRequest9, std::nullopt, {}, {}));
    ASSERT_EQ(api.RequestCount(), 2);
    EXPECT_EQ(api.Requests()[1].Body, GraphQlRequest("DisableAutoMerge", {{"pullRequestId", "PR_node"}}));
}

TEST(GitHubChecksTest, AutoMergeFailsWithoutThePullRequestOrWhereTheRepositoryForbidsIt)
{
    struct Case
    {
        const char* Name;
        Json Repository;
        Kind FailureKind;
        QString Message;
    };
    // An empty id is treated like a missing pull request, since a mutation could not name its
    // target. Only once there is an id does the permission decide, and then the kind is Failed,
    // not NotFound.
    const Case cases[] = {
        {"no repository", nullptr, Kind::NotFound, QStringLiteral("GitHub could not find pull request #9.")},
        {"no pull request", {{"autoMergeAllowed", true}, {"pullRequest", nullptr}}, Kind::NotFound,
         QStringLiteral("GitHub could not find pull request #9.")},
        {"a pull request without an id", {{"autoMergeAllowed", true}, {"pullRequest", {{"id", ""}}}}, Kind::NotFound,
         QStringLiteral("GitHub could not find pull request #9.")},
        {"auto-merge not allowed", {{"autoMergeAllowed", false}, {"pullRequest", {{"id", "PR_node"}}}}, Kind::Failed,
         QStringLiteral("octo/r does not allow auto-merge; a maintainer can turn it on in the repository's settings.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GitHubTestBench bench;
        FakeHttpServer& api = WithToken(bench).Api();
        api.Add(GraphQlAnswer("PullRequestMergeSettings", MergeSettingsAnswer(c.Repository)));
        const auto failure = FailureOf<PullRequestProviderException>(
            [&] { Await(bench.Provider().SetAutoCompleteAsync(PullRequest9, Identity("me", "me"), {}, {})); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Kind(), c.FailureKind);
        EXPECT_EQ(failure->Message(), c.Message);
        // The one request is the settings query, so no mutation was attempted.
        EXPECT_EQ(api.RequestCount(), 1);
    }
}

} // namespace
} // namespace velmor
