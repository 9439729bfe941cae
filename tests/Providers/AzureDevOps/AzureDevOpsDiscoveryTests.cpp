// Account discovery on the profile service through the real stack against the loopback fakes.
#include "AzureDevOpsTestBench.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace test;
using Kind = PullRequestProviderErrorKind;

// The profile service is addressed without an organisation in the path, since the organisations
// are what discovery has yet to find.
const QByteArray ProfileTarget = "/_apis/profile/profiles/me?api-version=7.1";

// The id must already be percent-encoded, as it is pasted into the query unchanged.
QByteArray AccountsTarget(const QByteArray& escapedId)
{
    return "/_apis/accounts?memberId=" + escapedId + "&api-version=7.1";
}

// Reduces the accounts to their names and keeps their order, so one comparison checks both
// filtering and sorting.
std::vector<QString> Organisations(const AccountDiscovery& discovery)
{
    std::vector<QString> names;
    for (const ProviderAccount& account : discovery.Accounts)
        names.push_back(account.Organization);
    return names;
}

// Discovery takes two steps: the profile gives the user's id, and the accounts request uses it as
// memberId.
TEST(AzureDevOpsDiscoveryTest, FindsTheSignedInUserAndTheirOrganisationsSortedIgnoringCase)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    // The id has a space and a slash to prove that it is escaped for the query: "m 1/2" becomes
    // "m%201%2F2".
    bench.Profile().Add(Answer("GET", ProfileTarget, 200, R"({"id": "m 1/2", "displayName": "Ann", "emailAddress": "ann@example.com"})"));
    bench.Profile().Add(Answer("GET", AccountsTarget("m%201%2F2"), 200,
                               R"({"count": 6, "value": [{"accountName": "beta"}, {"accountName": "Alpha"}, {"accountName": ""},
                                   {"accountName": null}, {"accountName": "BETA"}, {"accountName": "beta"}]})"));
    const AccountDiscovery discovery = Await(bench.Directory().DiscoverAsync({}, {}));
    EXPECT_EQ(discovery.SignedInAs, QStringLiteral("ann@example.com"));
    // Of the six entries the empty and the null name are dropped. The remaining beta, Alpha, BETA,
    // beta sort to Alpha, beta, BETA, beta: names equal but for case keep their order of arrival,
    // and duplicates stay.
    EXPECT_EQ(Organisations(discovery), (std::vector<QString>{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("BETA"),
                                                              QStringLiteral("beta")}));
    // A discovered account has no projects listed.
    EXPECT_EQ(discovery.Accounts[0], (ProviderAccount{QStringLiteral("azure-devops"), QStringLiteral("dev.azure.com"), QStringLiteral("Alpha"), {}}));
    EXPECT_EQ(Targets(bench.Profile()), (std::vector<QByteArray>{"GET " + ProfileTarget, "GET " + AccountsTarget("m%201%2F2")}));
    // Both requests run on one credential lookup, made for the root of the profile service.
    ASSERT_EQ(bench.Tokens().Requests().size(), 1u);
    EXPECT_EQ(bench.Tokens().Requests()[0].Remote, QUrl(QStringLiteral("https://app.vssps.visualstudio.com/")));
}

// The address is preferred, then the display name, then the id, which is always there because
// discovery fails without it.
TEST(AzureDevOpsDiscoveryTest, TheSignedInNameFallsFromTheAddressToTheNameToTheId)
{
    // Falling back depends on a value being null or absent, not on it being empty: an empty
    // address is taken as it is and gives an empty name.
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {R"({"id": "m1", "displayName": "Ann", "emailAddress": null})", QStringLiteral("Ann")},
        {R"({"id": "m1"})", QStringLiteral("m1")},
        {R"({"id": "m1", "displayName": "Ann", "emailAddress": ""})", QStringLiteral("")},
    };
    for (const auto& [profile, expected] : cases) {
        SCOPED_TRACE(profile.toStdString());
        AzureDevOpsTestBench bench;
        bench.AddTokens(1);
        bench.Profile().Add(Answer("GET", ProfileTarget, 200, profile));
        // An answer without a "value" list means no accounts and is not an error.
        bench.Profile().Add(Answer("GET", AccountsTarget("m1"), 200, R"({"count": 0})"));
        const AccountDiscovery discovery = Await(bench.Directory().DiscoverAsync({}, {}));
        EXPECT_EQ(discovery.SignedInAs, expected);
        EXPECT_TRUE(discovery.Accounts.empty());
    }
}

// Discovery gives a full result or none. An empty id and an absent one are treated alike.
TEST(AzureDevOpsDiscoveryTest, AProfileWithoutAnIdOrAFailedAccountsRequestGivesNoResult)
{
    for (const char* profile : {R"({"id": "", "displayName": "Ann"})", R"({"displayName": "Ann"})"}) {
        SCOPED_TRACE(profile);
        AzureDevOpsTestBench bench;
        bench.AddTokens(1);
        bench.Profile().Add(Answer("GET", ProfileTarget, 200, profile));
        const auto failure = FailureOf<PullRequestProviderException>([&] { Await(bench.Directory().DiscoverAsync({}, {})); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Kind(), Kind::Failed);
        EXPECT_EQ(failure->Message(), QStringLiteral("Azure DevOps did not say who is signed in."));
        // Without an id there is nothing to ask the accounts service for, so the profile request
        // stays the only one.
        EXPECT_EQ(bench.Profile().RequestCount(), 1);
    }

    // Here the profile is fine and the accounts request fails. The user already known is not
    // returned as a partial result; the 404 ends the discovery with its own kind.
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    bench.Profile().Add(Answer("GET", ProfileTarget, 200, R"({"id": "m1"})"));
    bench.Profile().Add(Answer("GET", AccountsTarget("m1"), 404, "{}"));
    const auto failure = FailureOf<PullRequestProviderException>([&] { Await(bench.Directory().DiscoverAsync({}, {})); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), Kind::NotFound);
}

} // namespace
} // namespace velmor
