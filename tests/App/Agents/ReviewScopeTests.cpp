/*
 * Pins down how a ReviewScope is read from text, printed, and turned into a comparison of
 * iterations. The parsing and printing tests need no repository. The resolving test runs against
 * two pull request sessions that its fixture opens once over one small git repository and shares
 * through static pointers. Each row of its table picks a session, a scope and a reviewed
 * iteration, and expects either a comparison or the sentence that refuses the scope.
 */
#include "App/Agents/ReviewScope.h"

#include "App/PullRequests/PullRequestSession.h"
#include "Git/GitRepository.h"

#include "common/Await.h"
#include "common/Printers.h"
#include "common/TestRepository.h"
#include "fakes/FakePullRequestProvider.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;

// Both numbers must be plain ASCII digits, at least 1, and the second strictly greater, so "3..3"
// fails like "4..2". Leading zeros don't count: the thirteen digits of "0000000000002" still give
// 2, so a limit on length can't stand in for the overflow check. 2147483647 is the largest value
// taken, and one more gives no range instead of wrapping.
TEST(ReviewScopeTest, ParseRangeTakesTwoIncreasingPositiveNumbers)
{
    const struct
    {
        const char* Text;
        std::optional<ReviewScope> Expected;
    } cases[] = {
        {"2..4", ReviewScope{false, 2, 4}},
        {"02..04", ReviewScope{false, 2, 4}},
        {"1..2147483647", ReviewScope{false, 1, 2147483647}},
        {"0000000001..0000000000002", ReviewScope{false, 1, 2}},
        {"0..3", std::nullopt},
        {"3..3", std::nullopt},
        {"4..2", std::nullopt},
        {"2..", std::nullopt},
        {"..4", std::nullopt},
        {"..", std::nullopt},
        {"", std::nullopt},
        {"4", std::nullopt},
        {" 2..4", std::nullopt},
        {"2..4 ", std::nullopt},
        {"+2..4", std::nullopt},
        {"-2..4", std::nullopt},
        {"2...4", std::nullopt},
        {"1..2..3", std::nullopt},
        {"2.4", std::nullopt},
        {"1..2147483648", std::nullopt},
        {"1..99999999999999999999", std::nullopt},
        {"1,000..2,000", std::nullopt},
        {"\xD9\xA1..\xD9\xA3", std::nullopt}, // Arabic-Indic digits one and three
    };
    // Decoding as UTF-8 makes each two-byte escape in the last row a single digit character. Read
    // byte by byte it would be refused merely as unknown letters, and the row would no longer test
    // digits outside ASCII.
    for (const auto& row : cases)
        EXPECT_EQ(ReviewScope::ParseRange(QString::fromUtf8(row.Text)), row.Expected) << row.Text;
}

TEST(ReviewScopeTest, TextFormShowsAnAbsentNumberAsNothing)
{
    // With both numbers absent the labels stay, which leaves two spaces before the closing brace.
    EXPECT_EQ(ReviewScope{}.ToString(), QStringLiteral("ReviewScope { SinceReview = False, FromIteration = , ToIteration =  }"));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((ReviewScope{false, 2, 4}.ToString()), QStringLiteral("ReviewScope { SinceReview = False, FromIteration = 2, ToIteration = 4 }"));
}

// A hosted repository (reached as https://fake.test/org/repo through git's insteadOf)
// whose pull request #7 has iterations 1 to 5, one commit each on top of main, and whose
// pull request #8 has kept only iterations 1, 3 and 5 of the same commits.
class ReviewScopeResolveTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_server = new test::TestRepository;
        const QString base = s_server->CommitFile(QStringLiteral("a.txt"), "base\n", QStringLiteral("base"));
        // Branching here leaves main at the base commit, so one base serves all five iterations.
        s_server->Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
        std::vector<ReviewIteration> all;
        for (int number = 1; number <= 5; ++number) {
            const QString source = s_server->CommitFile(QStringLiteral("a.txt"), QByteArray::number(number) + '\n', QStringLiteral("iteration"));
            // Iteration n lands at index n - 1, which the picks for pull request 8 below rely on:
            // indexes 0, 2 and 4 are iterations 1, 3 and 5.
            all.push_back({number, source, base, base, {}, std::nullopt, IterationReason::Push});
        }
        const QString clone = s_server->CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), base);

        const auto provider = std::make_shared<test::FakePullRequestProvider>();
        provider->Add(QStringLiteral("org"), QStringLiteral("repo"), 7, QStringLiteral("feature"), all);
        provider->Add(QStringLiteral("org"), QStringLiteral("repo"), 8, QStringLiteral("feature"), {all[0], all[2], all[4]});
        const auto repository = Await(GitRepository::OpenAsync(clone, {}));
        const auto open = [&](int number) {
            const LocatedPullRequest located{provider, {provider->Repository(QStringLiteral("org"), QStringLiteral("repo")), number},
                                             QStringLiteral("origin")};
            // The session is moved to the heap because it must outlive this function; the fixture
            // owns it until TearDownTestSuite.
            return new PullRequestSession(Await(PullRequestSession::OpenAsync(repository, located, {}, {}, {})));
        };
        s_allIterations = open(7);
        s_someIterations = open(8);
    }

    // Releases in the reverse of the set-up's order: the sessions first, then the server that made
    // their clone.
    static void TearDownTestSuite()
    {
        delete s_allIterations;
        delete s_someIterations;
        delete s_server;
    }

    // GoogleTest builds a new fixture object for each test, so state meant for the whole suite has
    // to be static.
    static test::TestRepository* s_server;
    static PullRequestSession* s_allIterations;
    static PullRequestSession* s_someIterations;
};

test::TestRepository* ReviewScopeResolveTest::s_server = nullptr;
PullRequestSession* ReviewScopeResolveTest::s_allIterations = nullptr;
PullRequestSession* ReviewScopeResolveTest::s_someIterations = nullptr;

struct ResolveCase
{
    const char* Name;
    bool SomeIterations; // the session of iterations 1, 3 and 5
    ReviewScope Scope;
    // The iteration reviewed last, or nothing without a review. It matters to since-review scopes;
    // the 2..4 row passes 3 and still expects 4 against 2.
    std::optional<int> Reviewed;
    int Iteration;               // of the expected comparison, when there is no sentence
    // Empty when the comparison is with the target instead of an earlier iteration.
    std::optional<int> Base;
    // Non-null marks a scope that must be refused; Iteration and Base are then not read, and their
    // 0 and nullopt are fillers.
    const char* Sentence = nullptr;
};

TEST_F(ReviewScopeResolveTest, ResolvesTheScopeAgainstTheSessionsIterations)
{
    const ReviewScope whole{};
    const ReviewScope sinceReview{true, std::nullopt, std::nullopt};
    // For since review, the reviewed iteration becomes the base if the session has it and it is
    // not the latest: 3 gives 5 against 3, while 5, 9, 0 and the dropped 4 fall back to the
    // target. A range is stricter, as both ends must exist. The refusal names just the first and
    // last iteration, so it reads the same for both sessions.
    const ResolveCase cases[] = {
        {"the default compares the latest iteration with the target", false, whole, std::nullopt, 5, std::nullopt},
        {"the default ignores a reviewed iteration", false, whole, 3, 5, std::nullopt},
        {"a range compares its two iterations", false, ReviewScope{false, 2, 4}, 3, 4, 2},
        {"a range may end at the latest iteration", false, ReviewScope{false, 1, 5}, std::nullopt, 5, 1},
        {"a range beyond the latest iteration is refused", false, ReviewScope{false, 2, 7}, std::nullopt, 0, std::nullopt,
         "The pull request has iterations 1 to 5."},
        {"since review compares the latest with the reviewed iteration", false, sinceReview, 3, 5, 3},
        {"since review of the latest compares with the target", false, sinceReview, 5, 5, std::nullopt},
        {"since review without a review compares with the target", false, sinceReview, std::nullopt, 5, std::nullopt},
        {"since review of an unknown later iteration compares with the target", false, sinceReview, 9, 5, std::nullopt},
        {"since review of iteration 0 compares with the target", false, sinceReview, 0, 5, std::nullopt},
        {"since review of a dropped iteration compares with the target", true, sinceReview, 4, 5, std::nullopt},
        {"since review of a kept iteration compares with it", true, sinceReview, 3, 5, 3},
        {"a range of kept iterations", true, ReviewScope{false, 1, 3}, std::nullopt, 3, 1},
        {"a range from a dropped iteration is refused", true, ReviewScope{false, 2, 5}, std::nullopt, 0, std::nullopt,
         "The pull request has iterations 1 to 5."},
        {"a range to a dropped iteration is refused", true, ReviewScope{false, 1, 4}, std::nullopt, 0, std::nullopt,
         "The pull request has iterations 1 to 5."},
    };
    for (const ResolveCase& row : cases) {
        SCOPED_TRACE(row.Name);
        const PullRequestSession& session = row.SomeIterations ? *s_someIterations : *s_allIterations;
        const std::variant<IterationComparison, QString> resolved = ReviewScope::Resolve(row.Scope, session, row.Reviewed);
        if (row.Sentence) {
            // Comparing whole variants makes a comparison returned by mistake fail the row, where
            // fetching the string would throw.
            EXPECT_EQ(resolved, (std::variant<IterationComparison, QString>(QString::fromLatin1(row.Sentence))));
            continue;
        }
        // The message is evaluated only on failure, when the variant does hold the string.
        // Stopping here also keeps the std::get below from throwing, at the cost of the remaining
        // rows.
        ASSERT_TRUE(std::holds_alternative<IterationComparison>(resolved)) << std::get<QString>(resolved).toStdString();
        const IterationComparison& comparison = std::get<IterationComparison>(resolved);
        EXPECT_EQ(comparison.Iteration, row.Iteration);
        EXPECT_EQ(comparison.BaseIteration, row.Base);
        // Covers the rest of the comparison, which must equal what the session gives when asked
        // directly; the two checks above show which number went astray.
        EXPECT_EQ(comparison, session.Compare(row.Iteration, row.Base));
    }
}

} // namespace
} // namespace velmor
