/*
 * Pins how host names, accounts and projects are compared, which numbers the provider error kinds
 * have, and whether a provider call may ask for a sign-in. The first tests are plain value checks.
 * The last runs two coroutines against one fake provider without a token, where the kind of error
 * thrown shows which prompt setting reached the call. That setting travels as an argument, so a
 * nested flow with its own value leaves its caller's as it was.
 */
#include "Review/EnterpriseHosts.h"
#include "Review/ProviderAccount.h"
#include "Review/PullRequestProviderException.h"
#include "Review/SignInPrompts.h"

#include "Await.h"
#include "fakes/FakePullRequestProvider.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::FakePullRequestProvider;

// Trimming happens in Set alone: the padded name is stored bare, and a lookup that still has the
// padding fails.
TEST(EnterpriseHostsTest, SetTrimsDropsBlanksAndContainsIgnoresCase)
{
    EnterpriseHosts hosts;
    EXPECT_FALSE(hosts.Contains(QStringLiteral("git.corp.example")));
    hosts.Set({QStringLiteral("  git.corp.example \t"), QString(), QStringLiteral("   ")});
    EXPECT_TRUE(hosts.Contains(QStringLiteral("GIT.CORP.EXAMPLE")));
    EXPECT_FALSE(hosts.Contains(QStringLiteral("  git.corp.example \t")));
    EXPECT_FALSE(hosts.Contains(QString()));
    hosts.Set({QStringLiteral("other.example")});
    EXPECT_FALSE(hosts.Contains(QStringLiteral("git.corp.example"))) << "Set replaces the whole set";
}

RepositoryRef Repository(std::optional<QString> project)
{
    return {QStringLiteral("azure-devops"), QUrl(QStringLiteral("https://dev.example.com/Org/Proj/_git/Repo")),
            QStringLiteral("Org"), std::move(project), QStringLiteral("Repo")};
}

TEST(ProviderAccountTest, ForTakesTheProjectOrElseTheRepositoryName)
{
    EXPECT_EQ(ProviderAccount::For(Repository(QStringLiteral("Proj"))),
              (ProviderAccount{QStringLiteral("azure-devops"), QStringLiteral("dev.example.com"), QStringLiteral("Org"), {QStringLiteral("Proj")}}));
    // Without a project the repository name takes its place, so the list still has one entry.
    EXPECT_EQ(ProviderAccount::For(Repository(std::nullopt)).Projects, QStringList{QStringLiteral("Repo")});
}

// The provider id must match in letter case too, unlike host and organisation.
TEST(ProviderAccountTest, SameAccountIgnoresCaseOfHostAndOrganisationAndTheProjects)
{
    const ProviderAccount account{QStringLiteral("github"), QStringLiteral("github.com"), QStringLiteral("Orbit"), {QStringLiteral("a")}};
    struct Row
    {
        const char* Name;
        ProviderAccount Other;
        bool Same;
    };
    const Row rows[] = {
        {"host and organisation in other case", {QStringLiteral("github"), QStringLiteral("GitHub.COM"), QStringLiteral("ORBIT"), {QStringLiteral("a")}}, true},
        {"other projects", {QStringLiteral("github"), QStringLiteral("github.com"), QStringLiteral("Orbit"), {}}, true},
        {"provider id in other case", {QStringLiteral("GitHub"), QStringLiteral("github.com"), QStringLiteral("Orbit"), {}}, false},
        {"another organisation", {QStringLiteral("github"), QStringLiteral("github.com"), QStringLiteral("Orbital"), {}}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(account.IsSameAccount(row.Other), row.Same) << row.Name;
        // Even rows that are the same account differ under ==, by letter case or by the project
        // list, so == can't stand in for IsSameAccount.
        EXPECT_NE(account, row.Other) << row.Name << ": the records still differ";
    }
}

TEST(ProviderAccountTest, WithProjectAppendsOnlyANewName)
{
    const ProviderAccount account{QStringLiteral("github"), QStringLiteral("github.com"), QStringLiteral("o"), {QStringLiteral("Velmor")}};
    // VELMOR matches the Velmor already listed, so the account comes back equal and keeps the
    // first spelling.
    EXPECT_EQ(account.WithProject(QStringLiteral("VELMOR")), account);
    EXPECT_EQ(account.WithProject(QStringLiteral("tools")).Projects, (QStringList{QStringLiteral("Velmor"), QStringLiteral("tools")}));
}

TEST(PullRequestProviderExceptionTest, KindCodesAreFixed)
{
    EXPECT_EQ(static_cast<int>(PullRequestProviderErrorKind::CredentialFailure), 0);
    EXPECT_EQ(static_cast<int>(PullRequestProviderErrorKind::SignInRequired), 1);
    EXPECT_EQ(static_cast<int>(PullRequestProviderErrorKind::NotFound), 2);
    // The step from 2 to 4 is part of the fixed codes; closing the gap would change this value.
    EXPECT_EQ(static_cast<int>(PullRequestProviderErrorKind::Failed), 4);
    const PullRequestProviderException failure(PullRequestProviderErrorKind::NotFound, QStringLiteral("Gone."));
    EXPECT_EQ(failure.ToString(), QStringLiteral("PullRequestProviderException (NotFound): Gone."));
}

// The kind of failure each of two provider calls gives, with an await between them.
QCoro::Task<std::vector<PullRequestProviderErrorKind>> TwoCallsAsync(FakePullRequestProvider* provider, SignInPrompts prompts)
{
    // A call that succeeds adds nothing, so a list shorter than two reveals a call that did not
    // throw.
    std::vector<PullRequestProviderErrorKind> kinds;
    for (int call = 0; call < 2; ++call) {
        try {
            co_await provider->ListMineAsync({}, prompts, {});
        } catch (const PullRequestProviderException& failure) {
            kinds.push_back(failure.Kind());
        }
    }
    co_return kinds;
}

// A suppressed flow that opens a nested suppression for part of its work, and after it
// ends goes on with its own (still suppressed) value.
QCoro::Task<std::vector<PullRequestProviderErrorKind>> NestedAsync(FakePullRequestProvider* provider, SignInPrompts prompts)
{
    std::vector<PullRequestProviderErrorKind> kinds = co_await TwoCallsAsync(provider, SignInPrompts::Suppress());
    // If the end of the inner suppression also lifted the outer one, the last two of the four
    // kinds would be CredentialFailure.
    const std::vector<PullRequestProviderErrorKind> after = co_await TwoCallsAsync(provider, prompts);
    kinds.insert(kinds.end(), after.begin(), after.end());
    co_return kinds;
}

TEST(SignInPromptsTest, SuppressionHoldsAcrossAwaitsAndNestedScopesAndStaysInItsFlow)
{
    FakePullRequestProvider provider;
    provider.HasToken = false;

    // Both flows run interleaved on one thread: each call yields to the event loop.
    auto suppressed = NestedAsync(&provider, SignInPrompts::Suppress());
    auto allowed = TwoCallsAsync(&provider, SignInPrompts());
    // The suppressed flow has been started but not yet awaited here, so a suppression kept in
    // shared state could leak into these two calls. Both tasks hold a pointer to the provider,
    // which must outlive them.
    const auto allowedKinds = Await(std::move(allowed));
    const auto suppressedKinds = Await(std::move(suppressed));

    EXPECT_EQ(suppressedKinds, std::vector<PullRequestProviderErrorKind>(4, PullRequestProviderErrorKind::SignInRequired));
    EXPECT_EQ(allowedKinds, std::vector<PullRequestProviderErrorKind>(2, PullRequestProviderErrorKind::CredentialFailure));
    // Four calls come from the nested flow and two from the other; the fake records a call even
    // when it fails.
    EXPECT_EQ(provider.Calls.size(), 6);
}

} // namespace
} // namespace velmor
