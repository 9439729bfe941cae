/*
 * Drives the public sign-in client through whole flows: a scripted browser stands for the user,
 * the loopback authority for the token service, and a clock moved by hand decides when tokens
 * expire. Tests queue browser steps and token answers first, then sign in, and afterwards inspect
 * the visited page, the posted forms and the cached accounts. SignedInClientTest extends the base
 * fixture with a finished sign-in and a secret store, for what follows: silent requests,
 * refreshes, errors and removal.
 */
#include "EntraFakeAuthority.h"

#include "Auth/Entra/EntraClientException.h"
#include "Auth/Entra/EntraPersistentCache.h"
#include "Auth/Entra/EntraPkce.h"
#include "Auth/Entra/EntraPublicClient.h"
#include "Auth/Entra/EntraUiRequiredException.h"
#include "Foundation/ManualTimeProvider.h"
#include "Foundation/SystemTimeProvider.h"

#include "common/Await.h"
#include "common/FailureOf.h"
#include "fakes/MemorySecretStore.h"
#include "fakes/ScriptedBrowser.h"

#include <gtest/gtest.h>

namespace velmor::test {
namespace {

const QString Resource = QStringLiteral("499b84ac-1321-427f-aa17-267ca6975798");
const QStringList Scopes{Resource + QStringLiteral("/.default")};
// A fixed start lets expiry times be compared exactly, since the clock moves only through Advance.
const TimePoint Start = TimePoint::FromUnixSeconds(1'800'000'000);

class EntraPublicClientTest : public ::testing::Test
{
protected:
    // Without a store the client gets no persistent cache. With one, each call wraps it in a new
    // cache object, so two clients made from the same store have nothing but that store in common.
    std::unique_ptr<EntraPublicClient> MakeClient(std::shared_ptr<MemorySecretStore> store = nullptr,
                                                  std::chrono::milliseconds timeout = std::chrono::minutes(5))
    {
        auto client = std::make_unique<EntraPublicClient>(
            EntraPublicClientOptions{.ClientId = QStringLiteral("client-1"), .SignInTimeout = timeout},
            authority.Client(), clock, browser);
        if (store)
            client->AttachPersistentCache(std::make_shared<EntraPersistentCache>(store));
        return client;
    }

    // Waits for the whole interactive flow; a failure comes out as an exception, which tests catch
    // with FailureOf.
    EntraAuthenticationResult SignIn(EntraPublicClient& client, std::optional<QString> hint = std::nullopt,
                                     bool selectAccount = false)
    {
        return Await(client.AcquireTokenInteractiveAsync(Scopes, std::move(hint), selectAccount, {}));
    }

    // Visits are numbered from 0 in the order the pages were opened; `at` throws when there was no
    // such visit.
    QUrlQuery Page(std::size_t visit = 0) const { return QUrlQuery(browser->Visits().at(visit).Url); }

    // `authority` takes the clock by reference when it is built, so the clock has to be declared
    // before it.
    ManualTimeProvider clock{Start};
    EntraFakeAuthority authority{clock};
    std::shared_ptr<ScriptedBrowser> browser = std::make_shared<ScriptedBrowser>();
};

TEST_F(EntraPublicClientTest, TheCodeIsRedeemedWithTheVerifierWhoseHashThePageCarried)
{
    // "+", "/" and "=" have meanings of their own in a form. The code comes back whole further
    // down only if it is escaped on the way to the token request.
    browser->Add(ScriptedBrowser::Action::Approve, QStringLiteral("code+1/="));
    authority.Answer({"grant_type=authorization_code"},
                     EntraFakeAuthority::TokenAnswer(QStringLiteral("at-1"), QStringLiteral("rt-1"), QStringLiteral("u1"),
                                                     QStringLiteral("t1"), QStringLiteral("ada@example.com")));
    const auto client = MakeClient();

    const EntraAuthenticationResult result = SignIn(*client);

    EXPECT_EQ(result.AccessToken, QStringLiteral("at-1"));
    // The lifetime counts from the client's clock, which has not moved since Start: 3600 seconds
    // later, to the tick.
    EXPECT_EQ(result.ExpiresOn, Start + std::chrono::seconds(3600));
    EXPECT_EQ(result.Account, (EntraAccount{QStringLiteral("u1.t1"), QStringLiteral("ada@example.com")}));

    const QUrl page = browser->Visits().at(0).Url;
    EXPECT_EQ(page.toString(QUrl::RemoveQuery), QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0/authorize"));
    const QUrlQuery query(page);
    EXPECT_EQ(FormValue(query, QStringLiteral("client_id")), QStringLiteral("client-1"));
    EXPECT_EQ(FormValue(query, QStringLiteral("response_type")), QStringLiteral("code"));
    EXPECT_EQ(FormValue(query, QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    // One scope was asked for; the client adds the other three, among them offline_access, which
    // asks for a refresh token.
    EXPECT_EQ(FormValue(query, QStringLiteral("scope")), Resource + QStringLiteral("/.default offline_access openid profile"));
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("prompt")));
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("login_hint")));
    // Only host and path are fixed here. The full address, port included, is compared with the
    // token request below.
    const QUrl redirect(FormValue(query, QStringLiteral("redirect_uri")));
    EXPECT_EQ(redirect.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(redirect.path(), QStringLiteral("/"));
    EXPECT_GE(FormValue(query, QStringLiteral("state")).size(), 16);

    const std::vector<QUrlQuery> forms = authority.TokenRequests();
    ASSERT_EQ(forms.size(), 1u);
    const QString verifier = FormValue(forms[0], QStringLiteral("code_verifier"));
    EXPECT_EQ(verifier.size(), 43); // 32 bytes in Base64url
    // The page carries the hash and the token request the verifier itself, so the service can tell
    // that both came from the same client. The next check rules out that the verifier was sent in
    // plain on the page.
    EXPECT_EQ(EntraPkce::ChallengeOf(verifier), FormValue(query, QStringLiteral("code_challenge")));
    EXPECT_NE(verifier, FormValue(query, QStringLiteral("code_challenge")));
    EXPECT_EQ(FormValue(forms[0], QStringLiteral("code")), QStringLiteral("code+1/="));
    // OAuth asks for the same redirect address in both requests, so it is compared as a whole.
    EXPECT_EQ(FormValue(forms[0], QStringLiteral("redirect_uri")), redirect.toString());
    EXPECT_EQ(FormValue(forms[0], QStringLiteral("client_info")), QStringLiteral("1"));

    // No store is attached in this test, so the account is listed from the client's memory.
    EXPECT_EQ(Await(client->GetAccountsAsync({})), std::vector<EntraAccount>{result.Account});
}

TEST_F(EntraPublicClientTest, ALifetimeTooLongToCountIsCutToAYear)
{
    // 10^12 seconds are more 100-nanosecond ticks than 64 bits hold.
    browser->Add(ScriptedBrowser::Action::Approve, QStringLiteral("code-1"));
    // 10^12 seconds times 10^7 ticks a second is 10^19, above the signed 64-bit limit of about
    // 9.22 * 10^18; unchecked arithmetic would overflow.
    authority.Answer({"grant_type=authorization_code"},
                     EntraFakeAuthority::TokenAnswer(QStringLiteral("at-1"), QStringLiteral("rt-1"), QStringLiteral("u1"),
                                                     QStringLiteral("t1"), QStringLiteral("ada@example.com"), 1'000'000'000'000));
    // The store is attached so that the shortened expiry also has to pass through the persistent
    // cache.
    const auto client = MakeClient(std::make_shared<MemorySecretStore>());

    const EntraAuthenticationResult result = SignIn(*client);

    EXPECT_EQ(result.AccessToken, QStringLiteral("at-1"));
    EXPECT_EQ(result.ExpiresOn, Start + std::chrono::hours(365 * 24));
    // The cached token serves the next request without another sign-in.
    const EntraAuthenticationResult silent = Await(client->AcquireTokenSilentAsync(Scopes, result.Account, false, {}));
    EXPECT_EQ(silent.AccessToken, QStringLiteral("at-1"));
}

TEST_F(EntraPublicClientTest, ChallengeIsTheBase64UrlOfTheVerifiersSha256)
{
    // The example of RFC 7636, appendix B.
    EXPECT_EQ(EntraPkce::ChallengeOf(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    // Each sign-in needs a verifier of its own; a constant one would pass the check above but not
    // this one.
    EXPECT_NE(EntraPkce::Create().Verifier, EntraPkce::Create().Verifier);
}

TEST_F(EntraPublicClientTest, AForgedRedirectIsRefusedAndTheGenuineOneStillCounts)
{
    browser->Add(ScriptedBrowser::Action::Forge, QStringLiteral("good-code"));
    authority.Answer({"code=good-code"}, EntraFakeAuthority::TokenAnswer(QStringLiteral("at"), QStringLiteral("rt"),
                                                                         QStringLiteral("u"), QStringLiteral("t"),
                                                                         QStringLiteral("ada@example.com")));
    const auto client = MakeClient();

    EXPECT_EQ(SignIn(*client).AccessToken, QStringLiteral("at"));
    // The forged redirect got an error page while the client went on waiting. The single token
    // request shows that nothing but the genuine redirect led to a redemption.
    EXPECT_EQ(browser->Visits().at(0).ForgedStatus, 400);
    EXPECT_EQ(authority.TokenRequests().size(), 1u);
}

TEST_F(EntraPublicClientTest, ADeniedOrAbandonedSignInIsCancelled)
{
    struct Case
    {
        const char* Name;
        ScriptedBrowser::Action Action;
    };
    for (const Case& row : {Case{"the user declines", ScriptedBrowser::Action::Deny},
                            Case{"nobody answers within the time-out", ScriptedBrowser::Action::Ignore}}) {
        SCOPED_TRACE(row.Name);
        // The fixture's clock stands still unless advanced, so a time-out measured by it would not
        // run off by itself; this test needs time that passes.
        SystemTimeProvider realClock;
        auto abandoned = std::make_shared<ScriptedBrowser>();
        abandoned->Add(row.Action);
        // The short time-out keeps the row where nobody answers to about 200 ms instead of the
        // five minutes MakeClient sets by default.
        EntraPublicClient client({.ClientId = QStringLiteral("c"), .SignInTimeout = std::chrono::milliseconds(200)},
                                 authority.Client(), realClock, abandoned);
        const auto failure = FailureOf<EntraClientException>([&] { Await(client.AcquireTokenInteractiveAsync(Scopes, std::nullopt, false, {})); });
        ASSERT_TRUE(failure);
        // Declining and running out of time end in the same error code, so a caller handles both
        // as a cancelled sign-in.
        EXPECT_EQ(failure->ErrorCode(), QStringLiteral("authentication_canceled"));
    }
    // Neither row produced a code, so there was nothing to redeem and the service was not
    // contacted.
    EXPECT_EQ(authority.Server().RequestCount(), 0);
}

TEST_F(EntraPublicClientTest, APageThatCannotBeOpenedFailsWithASentence)
{
    const auto client = MakeClient(); // the browser has no steps: it cannot open anything
    const auto failure = FailureOf<EntraException>([&] { SignIn(*client); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Message(), QStringLiteral("The sign-in page could not be opened."));
}

TEST_F(EntraPublicClientTest, TheHintOrThePromptGoesOnThePage)
{
    browser->Add(ScriptedBrowser::Action::Approve, QStringLiteral("c1"));
    browser->Add(ScriptedBrowser::Action::Approve, QStringLiteral("c2"));
    // Each answer is bound to its own code, so each of the two sign-ins has an answer that fits
    // it.
    for (const char* code : {"code=c1", "code=c2"})
        authority.Answer({code}, EntraFakeAuthority::TokenAnswer(QStringLiteral("at"), QStringLiteral("rt"), QStringLiteral("u"),
                                                                 QStringLiteral("t"), QStringLiteral("ada@example.com")));
    const auto client = MakeClient();

    SignIn(*client, QStringLiteral("ada@example.com"));
    // With no hint and selectAccount set, the page has to ask which account to use.
    SignIn(*client, std::nullopt, true);

    EXPECT_EQ(FormValue(Page(0), QStringLiteral("login_hint")), QStringLiteral("ada@example.com"));
    EXPECT_FALSE(Page(0).hasQueryItem(QStringLiteral("prompt")));
    EXPECT_EQ(FormValue(Page(1), QStringLiteral("prompt")), QStringLiteral("select_account"));
    EXPECT_FALSE(Page(1).hasQueryItem(QStringLiteral("login_hint")));
    // Each page gets a fresh state, so a redirect meant for the first sign-in does not match the
    // second.
    EXPECT_NE(FormValue(Page(0), QStringLiteral("state")), FormValue(Page(1), QStringLiteral("state")));
}

// Starts each test with one finished sign-in: at-1 and rt-1 are cached and saved in `store`, and
// one token request is already on record. Counts and indexes in the tests include that request.
class SignedInClientTest : public EntraPublicClientTest
{
protected:
    void SetUp() override
    {
        browser->Add(ScriptedBrowser::Action::Approve, QStringLiteral("code"));
        authority.Answer({"grant_type=authorization_code"},
                         EntraFakeAuthority::TokenAnswer(QStringLiteral("at-1"), QStringLiteral("rt-1"), QStringLiteral("u"),
                                                         QStringLiteral("t"), QStringLiteral("ada@example.com")));
        account = SignIn(*client).Account;
    }

    // With `force` the cached access token is passed over and the refresh token is used even while
    // the former is still valid.
    EntraAuthenticationResult Silent(bool force = false)
    {
        return Await(client->AcquireTokenSilentAsync(Scopes, account, force, {}));
    }

    std::shared_ptr<MemorySecretStore> store = std::make_shared<MemorySecretStore>();
    // The base fixture's members exist by now, and `store` is declared just above; moving it below
    // would pass an unbuilt pointer to MakeClient.
    std::unique_ptr<EntraPublicClient> client = MakeClient(store);
    EntraAccount account;
};

TEST_F(SignedInClientTest, ACachedTokenServesUntilFiveMinutesBeforeItsExpiryThenTheRefreshTokenDoes)
{
    // The token lasts 60 minutes and is given up five minutes early, so at 54 minutes, with six
    // left, it still serves.
    clock.Advance(std::chrono::minutes(54));
    EXPECT_EQ(Silent().AccessToken, QStringLiteral("at-1"));
    EXPECT_EQ(authority.TokenRequests().size(), 1u);

    authority.Answer({"grant_type=refresh_token", "refresh_token=rt-1"},
                     EntraFakeAuthority::TokenAnswer(QStringLiteral("at-2"), QStringLiteral("rt-2"), QStringLiteral("u"),
                                                     QStringLiteral("t"), QStringLiteral("ada@example.com")));
    // Now 55 minutes have gone and exactly five are left: the limit itself already counts as too
    // late.
    clock.Advance(std::chrono::minutes(1));
    const EntraAuthenticationResult renewed = Silent();
    EXPECT_EQ(renewed.AccessToken, QStringLiteral("at-2"));
    EXPECT_EQ(renewed.Account, account);
    // Index 0 is the sign-in from SetUp, so index 1 is the refresh.
    const QUrlQuery refresh = authority.TokenRequests().at(1);
    EXPECT_EQ(FormValue(refresh, QStringLiteral("client_id")), QStringLiteral("client-1"));
    EXPECT_EQ(FormValue(refresh, QStringLiteral("scope")), Resource + QStringLiteral("/.default offline_access openid profile"));
}

TEST_F(SignedInClientTest, AForcedRefreshPassesOverAFreshTokenAndTheNewRefreshTokenIsKept)
{
    authority.Answer({"refresh_token=rt-1"}, EntraFakeAuthority::TokenAnswer(QStringLiteral("at-2"), QStringLiteral("rt-2"),
                                                                             QStringLiteral("u"), QStringLiteral("t"),
                                                                             QStringLiteral("ada@example.com")));
    // This answer matches only a request that carries rt-2, so the second forced refresh succeeds
    // only if the client replaced rt-1 after the first.
    authority.Answer({"refresh_token=rt-2"}, EntraFakeAuthority::TokenAnswer(QStringLiteral("at-3"), QStringLiteral("rt-3"),
                                                                             QStringLiteral("u"), QStringLiteral("t"),
                                                                             QStringLiteral("ada@example.com")));
    EXPECT_EQ(Silent(true).AccessToken, QStringLiteral("at-2"));
    EXPECT_EQ(Silent(true).AccessToken, QStringLiteral("at-3"));
    // No third answer is queued: the unforced request has to find at-3, the newest token, in the
    // cache.
    EXPECT_EQ(Silent().AccessToken, QStringLiteral("at-3"));
}

TEST_F(SignedInClientTest, RefreshErrorsThatNeedTheUserAskForInteractionAndOthersCarryTheDescription)
{
    struct Case
    {
        QString Error;
        bool UiRequired;
    };
    for (const Case& row : {Case{QStringLiteral("invalid_grant"), true}, Case{QStringLiteral("interaction_required"), true},
                            Case{QStringLiteral("consent_required"), true}, Case{QStringLiteral("login_required"), true},
                            Case{QStringLiteral("temporarily_unavailable"), false}}) {
        SCOPED_TRACE(row.Error.toStdString());
        // One answer per row, for the one refresh it makes. Each row expects its own error code or
        // message, so a refused refresh must leave the refresh token in place for the next row.
        authority.Answer({"grant_type=refresh_token"}, EntraFakeAuthority::ErrorAnswer(row.Error, QStringLiteral("AADSTS1: Told so.")), 400);
        try {
            // Forced, because at-1 is still fresh and would otherwise be returned without any
            // request.
            Silent(true);
            ADD_FAILURE() << "no failure";
        } catch (const EntraUiRequiredException& failure) {
            // Handlers are tried in order, so failures that need the user end here and the rest
            // reach the handler below. The check on the row then catches an error sorted to the
            // wrong side.
            EXPECT_TRUE(row.UiRequired);
            EXPECT_EQ(failure.ErrorCode(), row.Error);
        } catch (const EntraException& failure) {
            EXPECT_FALSE(row.UiRequired);
            EXPECT_EQ(failure.Message(), QStringLiteral("AADSTS1: Told so."));
        }
    }
}

TEST_F(SignedInClientTest, AnAnswerThatIsNotJsonOrHasNoAccessTokenFails)
{
    for (const QByteArray& body : {QByteArray("<html>busy</html>"), QByteArray(R"({"token_type":"Bearer"})")}) {
        // The status stays at its default of 200, so the failure has to come from the body alone.
        // A body that does not parse and one without an access token give the same sentence.
        authority.Answer({"grant_type=refresh_token"}, body);
        const auto failure = FailureOf<EntraException>([&] { Silent(true); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Message(), QStringLiteral("The token service returned an unexpected answer."));
    }
}

TEST_F(SignedInClientTest, TheCacheLivesInTheSecretStoreAndAnotherClientSignsInSilentlyFromIt)
{
    // An absent entry becomes empty bytes, so the next check fails with a message and nothing is
    // thrown.
    const QByteArray secret = store->Secret(EntraPersistentCache::DefaultKey).value_or(QByteArray());
    EXPECT_TRUE(secret.contains("rt-1"));

    // The second client shares only the store with the first. It has no browser step or token
    // answer left to use, so the accounts and at-1 must come from what was saved.
    const auto second = MakeClient(store);
    const std::vector<EntraAccount> accounts = Await(second->GetAccountsAsync({}));
    ASSERT_EQ(accounts, std::vector<EntraAccount>{account});
    EXPECT_EQ(Await(second->AcquireTokenSilentAsync(Scopes, account, false, {})).AccessToken, QStringLiteral("at-1"));

    Await(second->RemoveAsync(account, {}));
    // The first client still had this account in use, yet the removal made through the second
    // shows: it goes by the store and not by an older copy of its own.
    EXPECT_TRUE(Await(client->GetAccountsAsync({})).empty());
    // With the account gone there is no refresh token to fall back on, so a silent request has to
    // ask for the user.
    EXPECT_TRUE(FailureOf<EntraUiRequiredException>([&] { Silent(); }));
}

TEST_F(EntraPublicClientTest, WithoutAUsableStoreTheTokensStayInMemory)
{
    browser->Add(ScriptedBrowser::Action::Approve, QStringLiteral("code"));
    authority.Answer({"code=code"}, EntraFakeAuthority::TokenAnswer(QStringLiteral("at"), QStringLiteral("rt"), QStringLiteral("u"),
                                                                    QStringLiteral("t"), QStringLiteral("ada@example.com")));
    // Built with false, the store cannot be used, which VerifyAsync reports by its result and not
    // by throwing.
    const auto store = std::make_shared<MemorySecretStore>(false);
    EXPECT_FALSE(Await(EntraPersistentCache(store).VerifyAsync({})));
    // The cache is attached although the check failed, so the client itself has to cope with a
    // store that does not work.
    const auto client = MakeClient(store);

    const EntraAccount account = SignIn(*client).Account;
    // The only answer was spent on the sign-in, so this token comes from memory.
    EXPECT_EQ(Await(client->AcquireTokenSilentAsync(Scopes, account, false, {})).AccessToken, QStringLiteral("at"));
}

} // namespace
} // namespace velmor::test
