/*
 * Checks how the credential chain asks its providers in order, caches the first fresh token under
 * a key made from the request, and drops entries on rejection and sign-out. Scripted providers
 * hand out prepared tokens or failures and record each call, so the tests tell a cached answer
 * from a new one by the token's value and the number of requests. A manual clock decides when a
 * token stops being fresh. Two smaller groups check the address at which an account is signed out,
 * and the header and text forms of a token.
 */
#include "Auth/CredentialAccountSession.h"
#include "Auth/CredentialChain.h"
#include "Auth/CredentialException.h"
#include "Foundation/IOException.h"
#include "Foundation/ManualTimeProvider.h"
#include "Foundation/OperationCanceledException.h"

#include "common/Await.h"
#include "common/Printers.h"
#include "fakes/ScriptedCredentialProvider.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace std::chrono_literals;
using test::Await;
using test::ScriptedCredentialProvider;

CredentialRequest ChainRequest(const char* remote, std::optional<QString> resource = std::nullopt)
{
    return CredentialRequest{.Remote = QUrl(QString::fromLatin1(remote)), .EntraResource = std::move(resource)};
}

// A chain over two scripted providers, "First" and "Second", on a manual clock.
class CredentialChainTest : public testing::Test
{
protected:
    std::optional<AccessToken> Get(const CredentialRequest& request) { return Await(chain.GetAsync(request, {})); }

    // The expiry is fixed from the clock at the time of the call, so a later Advance eats into
    // what is left. A negative fromNow gives a token that has already expired.
    AccessToken Expiring(const ScriptedCredentialProvider& provider, const QString& value, std::chrono::seconds fromNow) const
    {
        AccessToken token = provider.Token(value);
        token.ExpiresOn = clock.GetUtcNow() + fromNow;
        return token;
    }

    ManualTimeProvider clock;
    std::shared_ptr<ScriptedCredentialProvider> first = std::make_shared<ScriptedCredentialProvider>(QStringLiteral("First"));
    std::shared_ptr<ScriptedCredentialProvider> second = std::make_shared<ScriptedCredentialProvider>(QStringLiteral("Second"));
    // Members are initialised in the order they are declared, so the chain must stay below the
    // clock and the two providers it is built from.
    CredentialChain chain{{first, second}, clock};
};

// The key is the authority, a slash, the first path segment, a bar and the resource. Slash and bar
// stay when nothing follows them, as in "github.com/|". The segment keeps its letter case, as Org
// shows, so treating Org and org as one entry is left to the cache's lookup, which a later test
// covers.
TEST(CredentialChainKeyTests, KeysAreAuthorityFirstSegmentAndResource)
{
    struct Row
    {
        const char* name;
        const char* remote;
        std::optional<QString> resource;
        const char* key;
    };
    const Row rows[] = {
        {"An organisation's address keeps only its first segment", "https://dev.azure.com/Org/Project/_git/repo",
         QStringLiteral("res"), "dev.azure.com/Org|res"},
        {"A root remote without resource", "https://github.com/", std::nullopt, "github.com/|"},
        {"A root remote without a slash", "https://github.com", std::nullopt, "github.com/|"},
        {"A non-default port stays", "https://ghe.example:8443/org/repo", std::nullopt, "ghe.example:8443/org|"},
        {"The default port goes", "https://github.com:443/octo", std::nullopt, "github.com/octo|"},
        {"A user name is no part of the key", "https://me@dev.azure.com/org", std::nullopt, "dev.azure.com/org|"},
        {"The segment stays escaped", "https://dev.azure.com/my%20org/p", std::nullopt, "dev.azure.com/my%20org|"},
        {"Slashes are trimmed from both ends", "https://host.example//org//", std::nullopt, "host.example/org|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CredentialChain::Key(ChainRequest(row.remote, row.resource)), QString::fromLatin1(row.key));
    }
}

// The limit is strict: a token is fresh only while more than five minutes are left, so at exactly
// five it is already stale.
TEST_F(CredentialChainTest, FreshnessEndsFiveMinutesBeforeTheExpiry)
{
    struct Row
    {
        const char* name;
        std::optional<TimePoint::Ticks> fromNow;
        bool fresh;
    };
    const Row rows[] = {
        {"No expiry is always fresh", std::nullopt, true},
        {"Exactly five minutes left is stale", TimePoint::Ticks(5min), false},
        {"One tick more than five minutes is fresh", TimePoint::Ticks(5min) + TimePoint::Ticks(1), true},
        {"An expired token is stale", -TimePoint::Ticks(1h), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AccessToken token = first->Token(QStringLiteral("t"));
        // The row without a time relies on Token leaving the expiry unset.
        if (row.fromNow)
            token.ExpiresOn = clock.GetUtcNow() + *row.fromNow;
        EXPECT_EQ(chain.IsFresh(token), row.fresh);
    }
}

TEST_F(CredentialChainTest, RemotesOfOneKeyShareTheCachedTokenAndOtherKeysDoNot)
{
    // Scripted tokens come out in the order they were added, so reading "org-token" twice with one
    // request recorded means that the second answer came from the cache.
    first->AddToken(first->Token(QStringLiteral("org-token")));
    first->AddToken(first->Token(QStringLiteral("no-resource-token")));

    EXPECT_EQ(Get(ChainRequest("https://dev.azure.com/Org/ProjectA", QStringLiteral("res")))->Value, QStringLiteral("org-token"));
    // Another letter case of host and organisation and another project: the same entry.
    EXPECT_EQ(Get(ChainRequest("https://DEV.azure.com/org/ProjectB", QStringLiteral("res")))->Value, QStringLiteral("org-token"));
    EXPECT_EQ(first->Requests().size(), 1u);
    // The same remote without resource is another entry.
    EXPECT_EQ(Get(ChainRequest("https://dev.azure.com/Org/ProjectA"))->Value, QStringLiteral("no-resource-token"));
    EXPECT_EQ(first->Requests().size(), 2u);
    // First always had a fresh token to give here, so the chain had no reason to go on to Second.
    EXPECT_TRUE(second->Requests().empty());
}

TEST_F(CredentialChainTest, ACachedTokenIsAskedForAgainOnceItIsNoLongerFresh)
{
    // After 4 minutes 6 are left and "one" still comes from the cache. After 5 minutes exactly 5
    // are left, so the entry is stale and First is asked a second time.
    first->AddToken(Expiring(*first, QStringLiteral("one"), 10min));
    first->AddToken(Expiring(*first, QStringLiteral("two"), 1h));
    const CredentialRequest request = ChainRequest("https://github.com/");

    EXPECT_EQ(Get(request)->Value, QStringLiteral("one"));
    clock.Advance(4min);
    EXPECT_EQ(Get(request)->Value, QStringLiteral("one"));
    clock.Advance(1min); // exactly five minutes before the expiry
    EXPECT_EQ(Get(request)->Value, QStringLiteral("two"));
    EXPECT_EQ(first->Requests().size(), 2u);
}

TEST_F(CredentialChainTest, ATokenAboutToExpireIsPassedOverAndNotCached)
{
    // Four minutes are under the five-minute margin, so the chain treats this token as if First
    // had given none.
    first->AddToken(Expiring(*first, QStringLiteral("short"), 4min));
    second->AddToken(second->Token(QStringLiteral("lasting")));
    const CredentialRequest request = ChainRequest("https://dev.azure.com/org", QStringLiteral("res"));

    EXPECT_EQ(Get(request), second->Token(QStringLiteral("lasting")));
    EXPECT_EQ(Get(request), second->Token(QStringLiteral("lasting")));
    // A single request each, although Get ran twice: the second answer is Second's cached token,
    // and First is not tried again while that one is fresh.
    EXPECT_EQ(first->Requests().size(), 1u);
    EXPECT_EQ(second->Requests().size(), 1u);

    // Rejecting the cached token tells its issuer: the short-lived token was never stored.
    Await(chain.RejectAsync(request, second->Token(QStringLiteral("lasting")), {}));
    EXPECT_TRUE(first->Rejected().empty());
    EXPECT_EQ(second->Rejected().size(), 1u);
}

TEST_F(CredentialChainTest, NoFreshTokenAnywhereGivesNoneAndAsksEveryProvider)
{
    first->AddNone();
    // It ran out a minute ago, and the chain does not fall back on a stale token even when nothing
    // better is found.
    second->AddToken(Expiring(*second, QStringLiteral("stale"), -1min));
    EXPECT_EQ(Get(ChainRequest("https://github.com/")), std::nullopt);
    EXPECT_EQ(first->Requests(), std::vector{ChainRequest("https://github.com/")});
    EXPECT_EQ(second->Requests(), std::vector{ChainRequest("https://github.com/")});
}

// A failure differs from having no token: none sends the chain on to the next provider, while an
// exception goes out to the caller with its message unchanged.
TEST_F(CredentialChainTest, AFailingProviderEndsTheRequestAndLaterProvidersAreNotAsked)
{
    // Used both as the failure thrown and as the source of the expected message, so the default
    // text is not repeated here.
    const OperationCanceledException cancelled;
    struct Row
    {
        const char* name;
        // The rows fail with different exception types, hence the pointer. The test catches them
        // all as VelmorException and compares their messages.
        std::exception_ptr failure;
        QString message;
    };
    const Row rows[] = {
        {"A credential failure", std::make_exception_ptr(CredentialException(QStringLiteral("Sign-in failed."))),
         QStringLiteral("Sign-in failed.")},
        {"A cancellation", std::make_exception_ptr(cancelled), cancelled.Message()},
        {"An I/O failure", std::make_exception_ptr(IOException(QStringLiteral("git stopped reading its input."))),
         QStringLiteral("git stopped reading its input.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto failing = std::make_shared<ScriptedCredentialProvider>(QStringLiteral("Failing"));
        auto later = std::make_shared<ScriptedCredentialProvider>(QStringLiteral("Later"));
        failing->AddFailure(row.failure);
        later->AddToken(later->Token(QStringLiteral("never")));
        // Each row has its own chain and providers, so no token or recorded call carries over from
        // the row before.
        CredentialChain failingChain({failing, later}, clock);
        try {
            Await(failingChain.GetAsync(ChainRequest("https://github.com/"), {}));
            ADD_FAILURE() << "expected the provider's failure";
        } catch (const VelmorException& failure) {
            EXPECT_EQ(failure.Message(), row.message);
        }
        EXPECT_TRUE(later->Requests().empty());
    }
}

// With the cached token itself, the provider remembered in the entry is told. With another token,
// its Source is all there is to go by. The entry is dropped in both cases.
TEST_F(CredentialChainTest, RejectionTellsTheProviderOfTheCachedEntryElseTheOneTheSourceNames)
{
    // "First" issues tokens whose Source names "Second": the cache entry, not the name,
    // says who issued the cached token.
    AccessToken cached = first->Token(QStringLiteral("cached"));
    cached.Source = QStringLiteral("Second");
    first->AddToken(cached);
    first->AddToken(first->Token(QStringLiteral("after")));
    const CredentialRequest request = ChainRequest("https://dev.azure.com/org", QStringLiteral("res"));
    ASSERT_EQ(Get(request), cached);

    Await(chain.RejectAsync(request, cached, {}));
    ASSERT_EQ(first->Rejected().size(), 1u);
    EXPECT_EQ(first->Rejected()[0].Token, cached);
    EXPECT_EQ(first->Rejected()[0].Request, request);
    EXPECT_TRUE(second->Rejected().empty());
    EXPECT_EQ(Get(request)->Value, QStringLiteral("after")); // the entry is gone

    // A token that is no longer the cached one: the entry still goes, and the provider
    // its Source names is told.
    const AccessToken older = second->Token(QStringLiteral("older"));
    // At this point "after" from First is cached, while the rejected token names Second. So Second
    // is told, First's count stays at one, and "after" is dropped all the same.
    Await(chain.RejectAsync(request, older, {}));
    ASSERT_EQ(second->Rejected().size(), 1u);
    EXPECT_EQ(second->Rejected()[0].Token, older);
    EXPECT_EQ(first->Rejected().size(), 1u);
    EXPECT_EQ(Get(request), std::nullopt);
    // The three requests are those for "cached" and "after" and the last Get, which found neither
    // an entry nor another scripted token.
    EXPECT_EQ(first->Requests().size(), 3u);
}

TEST_F(CredentialChainTest, RejectingATokenOfAnUnknownSourceOnlyDropsTheEntry)
{
    first->AddToken(first->Token(QStringLiteral("cached")));
    first->AddToken(first->Token(QStringLiteral("again")));
    const CredentialRequest request = ChainRequest("https://github.com/");
    ASSERT_TRUE(Get(request));

    AccessToken stranger = first->Token(QStringLiteral("stranger"));
    // "first" does not match the provider "First", and the value is not the cached one either, so
    // nobody is told. That "again" comes next shows the entry was dropped nonetheless.
    stranger.Source = QStringLiteral("first"); // names are compared with letter case
    Await(chain.RejectAsync(request, stranger, {}));
    EXPECT_TRUE(first->Rejected().empty());
    EXPECT_TRUE(second->Rejected().empty());
    EXPECT_EQ(Get(request)->Value, QStringLiteral("again"));
}

TEST_F(CredentialChainTest, SignOutDropsEveryTokenOfTheHostThenAsksEveryProvider)
{
    // The values are in the order in which the loop below sends the requests, so each one lands in
    // the entry it is named after.
    for (const char* value : {"org-a", "org-a-resource", "org-b", "other-host"})
        first->AddToken(first->Token(QString::fromLatin1(value)));
    const CredentialRequest orgA = ChainRequest("https://dev.azure.com/a");
    const CredentialRequest orgAResource = ChainRequest("https://dev.azure.com/a", QStringLiteral("res"));
    // Other letter case and a longer path, yet the same host, so this entry has to go too.
    const CredentialRequest orgB = ChainRequest("https://Dev.Azure.com/b/project");
    // This host begins with the whole name of the signed-out one, so matching by prefix would
    // wrongly drop its token.
    const CredentialRequest otherHost = ChainRequest("https://dev.azure.com.example/a");
    for (const CredentialRequest& request : {orgA, orgAResource, orgB, otherHost})
        ASSERT_TRUE(Get(request));

    const QUrl remote(QStringLiteral("https://dev.azure.com/a"));
    Await(chain.SignOutAsync(remote, {}));
    EXPECT_EQ(first->SignedOut(), std::vector{remote});
    EXPECT_EQ(second->SignedOut(), std::vector{remote});

    // The other host's token is still served from the cache; the host's three are asked for again.
    EXPECT_EQ(Get(otherHost)->Value, QStringLiteral("other-host"));
    // Still the four from filling the cache, so the other host's token cost no new request.
    EXPECT_EQ(first->Requests().size(), 4u);
    for (const CredentialRequest& request : {orgA, orgAResource, orgB})
        EXPECT_EQ(Get(request), std::nullopt);
    // Four plus one for each of the three dropped entries. The script has run out by then, which
    // is why they give none.
    EXPECT_EQ(first->Requests().size(), 7u);
}

// The order matters: if the provider were told first, its exception would leave the entry in
// place, and the next request would still be served the token of the account being signed out.
TEST_F(CredentialChainTest, SignOutClearsTheCacheBeforeAFailingProviderStopsIt)
{
    first->AddToken(first->Token(QStringLiteral("cached")));
    first->AddToken(first->Token(QStringLiteral("fresh")));
    first->FailSignOut(std::make_exception_ptr(IOException(QStringLiteral("The helper failed."))));
    const CredentialRequest request = ChainRequest("https://github.com/octo");
    ASSERT_TRUE(Get(request));

    EXPECT_THROW(Await(chain.SignOutAsync(QUrl(QStringLiteral("https://github.com/")), {})), IOException);
    // As with requests for a token, a failure keeps the chain from going on to later providers.
    EXPECT_TRUE(second->SignedOut().empty());
    EXPECT_EQ(Get(request)->Value, QStringLiteral("fresh"));
}

// The organisation must remain one path segment. "my org/x" becomes "my%20org%2Fx"; with a bare
// slash, x would be a second segment, and those are no part of a cache key.
TEST(CredentialAccountSessionTests, AnAccountIsSignedOutAtItsHostAndEscapedOrganisation)
{
    struct Row
    {
        const char* name;
        ProviderAccount account;
        const char* remote;
    };
    const Row rows[] = {
        {"A plain organisation", {QStringLiteral("github"), QStringLiteral("github.com"), QStringLiteral("octo-org"), {}},
         "https://github.com/octo-org"},
        {"Blanks and slashes are escaped",
         {QStringLiteral("azure-devops"), QStringLiteral("dev.azure.com"), QStringLiteral("my org/x"), {QStringLiteral("p")}},
         "https://dev.azure.com/my%20org%2Fx"},
        {"Unreserved characters stay", {QStringLiteral("github"), QStringLiteral("ghe.example"), QStringLiteral("a-b_c.d~e"), {}},
         "https://ghe.example/a-b_c.d~e"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ManualTimeProvider clock;
        auto provider = std::make_shared<ScriptedCredentialProvider>();
        // The session has no record of its own to look at, so the test reads the address from the
        // chain's only provider.
        CredentialAccountSession session(std::make_shared<CredentialChain>(std::vector<std::shared_ptr<ICredentialProvider>>{provider}, clock));
        Await(session.SignOutAsync(row.account, {}));
        ASSERT_EQ(provider->SignedOut().size(), 1u);
        // Compared fully encoded, because QUrl's default text form would show %20 as a blank and
        // hide whether it had been escaped.
        EXPECT_EQ(provider->SignedOut()[0].toString(QUrl::FullyEncoded), QString::fromLatin1(row.remote));
    }
}

TEST(AccessTokenTests, HeaderAndTextForm)
{
    // Neither the extra ticks nor the 120 may show in the text, which is expected to read
    // 08:00:00Z. The fraction of a second is cut off and not rounded up to 08:00:01.
    const TimePoint expiry = TimePoint::FromUtcTicks(TimePoint::FromUnixSeconds(1'800'000'000).UtcTicks() + 9'999'999, 120);
    struct Row
    {
        const char* name;
        AccessToken token;
        const char* header;
        const char* text;
    };
    // Basic is the Base64 form of an empty user name, a colon and the token, so ":s3cr3t" gives
    // "OnMzY3IzdA==". In ":pässwörd" the two umlauts take two bytes each in UTF-8, which makes 11
    // bytes and 16 characters of Base64.
    const Row rows[] = {
        {"Bearer sends the token", {QStringLiteral("s3cr3t"), AccessTokenScheme::Bearer, std::nullopt, QStringLiteral("GitHub CLI")},
         "Bearer s3cr3t", "Bearer token from GitHub CLI (expires unknown)"},
        {"Basic sends an empty user name and the token",
         {QStringLiteral("s3cr3t"), AccessTokenScheme::Basic, expiry, QStringLiteral("Git Credential Manager")},
         "Basic OnMzY3IzdA==", "Basic token from Git Credential Manager (expires 2027-01-15 08:00:00Z)"},
        {"Basic encodes the token as UTF-8", {QStringLiteral("pässwörd"), AccessTokenScheme::Basic, std::nullopt, QStringLiteral("S")},
         "Basic OnDDpHNzd8O2cmQ=", "Basic token from S (expires unknown)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.token.AuthorizationHeader(), QString::fromLatin1(row.header));
        EXPECT_EQ(row.token.ToString(), QString::fromLatin1(row.text));
        // The text form gives scheme, source and expiry, but must not give away the token's value.
        EXPECT_FALSE(row.token.ToString().contains(row.token.Value));
    }
}

} // namespace
} // namespace velmor
