/*
 * Drives the Entra sign-in provider with a scripted browser, a fake authority and a secret store
 * in memory. A test first queues a sign-in with NextSignIn, which prepares both the browser and
 * the authority, then calls the provider through Get, Reject or SignOutAsync. The outcome shows in
 * the returned token, in the query of the last page visited and in the account map. The map lies
 * in the temporary folder and the token cache in the store, so both outlive a single provider.
 */
#include "EntraFakeAuthority.h"

#include "Auth/CredentialException.h"
#include "Auth/Entra/EntraPersistentCache.h"
#include "Auth/MsalProvider.h"
#include "Foundation/ManualTimeProvider.h"
#include "Foundation/OperationCanceledException.h"

#include "common/Await.h"
#include "common/FailureOf.h"
#include "fakes/MemorySecretStore.h"
#include "fakes/ScriptedBrowser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace velmor::test {
namespace {

using Action = ScriptedBrowser::Action;

const QString MsalResource = QStringLiteral("499b84ac-1321-427f-aa17-267ca6975798");

QUrl Org(const QString& name)
{
    return QUrl(QStringLiteral("https://dev.azure.com/") + name);
}

class MsalProviderTest : public ::testing::Test
{
protected:
    // Providers made here share the fixture's folder, authority, clock, store and browser, so a
    // second one finds the accounts and tokens of the first.
    std::unique_ptr<MsalProvider> MakeProvider(std::optional<QString> clientId = QStringLiteral("client-1"))
    {
        return std::make_unique<MsalProvider>(AuthOptions{clientId, {}, folder.path()}, authority.Client(), clock, store, browser);
    }

    // With interactive false the provider has to do without the browser and can use only what is
    // cached or refreshed. choose asks for another account than the one that would be taken by
    // itself.
    std::optional<AccessToken> Get(const QUrl& remote, bool interactive = false, bool choose = false)
    {
        return Await(provider->TryGetAsync({remote, MsalResource, interactive, choose}, {}));
    }

    // The token handed over is an empty one, so the tests cannot depend on its value, only on the
    // remote and on how often it was rejected.
    void Reject(const QUrl& remote)
    {
        Await(provider->RejectAsync({remote, MsalResource, true, false}, {}, {}));
    }

    // The next sign-in approves with a fresh code and yields an access token "at-CODE" for
    // the account "UID.t".
    void NextSignIn(const QString& code, const QString& uid)
    {
        // Both halves must name the same code: the browser returns it, and the authority's answer
        // is tied to a token request with code=CODE. The refresh token is named after the account
        // instead, so two sign-ins of u1 both give rt-u1.
        browser->Add(Action::Approve, code);
        authority.Answer({"code=" + code.toLatin1()},
                         EntraFakeAuthority::TokenAnswer(QStringLiteral("at-") + code, QStringLiteral("rt-") + uid, uid,
                                                         QStringLiteral("t"), uid + QStringLiteral("@example.com")));
    }

    // The sign-in page of the last visit.
    QUrlQuery LastPage() const { return QUrlQuery(browser->Visits().back().Url); }
    // The account picker shows as prompt=select_account in the page's query; a plain sign-in has
    // no prompt. At least one visit must have taken place, since back() on an empty list is
    // undefined.
    bool LastPagePicks() const { return FormValue(LastPage(), QStringLiteral("prompt")) == QLatin1String("select_account"); }

    // Made anew for each call, so it reads what the provider has stored in the folder by then, and
    // a Set through it reaches the provider the same way.
    EntraAccountMap Map() const { return EntraAccountMap(folder.path()); }

    // The order of the members matters: authority is built on clock, and MakeProvider uses the
    // others, so provider comes last and is destroyed first.
    QTemporaryDir folder;
    ManualTimeProvider clock;
    EntraFakeAuthority authority{clock};
    std::shared_ptr<ScriptedBrowser> browser = std::make_shared<ScriptedBrowser>();
    std::shared_ptr<MemorySecretStore> store = std::make_shared<MemorySecretStore>();
    std::unique_ptr<MsalProvider> provider = MakeProvider();
};

TEST_F(MsalProviderTest, WithoutAClientIdOrAResourceThereIsNoTokenAndNothingIsAsked)
{
    // A missing, an empty and a blank id all count as not configured. The request allows
    // interaction, so the untouched browser is not merely the result of a silent call.
    for (const std::optional<QString>& clientId : {std::optional<QString>(), std::optional(QString()), std::optional(QStringLiteral("  "))}) {
        provider = MakeProvider(clientId);
        EXPECT_FALSE(provider->IsEnabled());
        EXPECT_EQ(Get(Org(QStringLiteral("org")), true), std::nullopt);
        Await(provider->SignOutAsync(Org(QStringLiteral("org")), {}));
    }
    provider = MakeProvider();
    EXPECT_EQ(Await(provider->TryGetAsync({Org(QStringLiteral("org")), std::nullopt, true, false}, {})), std::nullopt);

    EXPECT_EQ(store->Reads(), 0); // no client was made
    EXPECT_TRUE(browser->Visits().empty());
    EXPECT_EQ(authority.Server().RequestCount(), 0);
}

TEST_F(MsalProviderTest, TheFirstSignInIsPlainAndItsAccountIsRememberedUnderTheLowerCaseKey)
{
    EXPECT_EQ(Get(Org(QStringLiteral("Contoso"))), std::nullopt); // no interaction allowed
    EXPECT_TRUE(browser->Visits().empty());

    NextSignIn(QStringLiteral("c1"), QStringLiteral("u1"));
    const std::optional<AccessToken> token = Get(Org(QStringLiteral("Contoso")), true);

    ASSERT_TRUE(token);
    // The expected expiry is the clock's present time plus 3600 seconds. Exact equality works only
    // with a clock that stands still between the two readings.
    EXPECT_EQ(*token, (AccessToken{QStringLiteral("at-c1"), AccessTokenScheme::Bearer, clock.GetUtcNow() + std::chrono::seconds(3600),
                                   QStringLiteral("Microsoft Entra sign-in")}));
    EXPECT_FALSE(LastPage().hasQueryItem(QStringLiteral("prompt")));
    EXPECT_FALSE(LastPage().hasQueryItem(QStringLiteral("login_hint")));
    // Contoso becomes contoso in the key, and the account is stored as "UID.t", here u1.t.
    EXPECT_EQ(Map().Get(QStringLiteral("dev.azure.com/contoso")), QStringLiteral("u1.t"));
}

TEST_F(MsalProviderTest, TheOnlyCachedAccountServesAnotherRemoteSilentlyAndIsRememberedForIt)
{
    NextSignIn(QStringLiteral("c1"), QStringLiteral("u1"));
    Get(Org(QStringLiteral("one")), true);

    const std::optional<AccessToken> token = Get(Org(QStringLiteral("two")));

    ASSERT_TRUE(token);
    EXPECT_EQ(token->Value, QStringLiteral("at-c1"));
    EXPECT_EQ(browser->Visits().size(), 1u);
    // A silent success is remembered too, so this remote keeps u1.t when further accounts join the
    // cache and the only-account rule no longer applies.
    EXPECT_EQ(Map().Get(QStringLiteral("dev.azure.com/two")), QStringLiteral("u1.t"));
}

TEST_F(MsalProviderTest, WithSeveralCachedAccountsAndNoneRememberedTheUserPicks)
{
    NextSignIn(QStringLiteral("c1"), QStringLiteral("u1"));
    Get(Org(QStringLiteral("one")), true);
    NextSignIn(QStringLiteral("c2"), QStringLiteral("u2"));
    // Choosing is needed to get a second account in: otherwise u1, the only one cached, would
    // serve this remote silently and the queued sign-in would stay unused.
    Get(Org(QStringLiteral("two")), true, true);
    EXPECT_TRUE(LastPagePicks());

    // Two accounts are cached and none is remembered for this remote, so the provider gives no
    // token rather than guess.
    EXPECT_EQ(Get(Org(QStringLiteral("three"))), std::nullopt);
    EXPECT_EQ(browser->Visits().size(), 2u);

    // u2 signs in a second time under a new code, so at-c3 shows that the token comes from this
    // sign-in and not from the cached at-c2.
    NextSignIn(QStringLiteral("c3"), QStringLiteral("u2"));
    EXPECT_EQ(Get(Org(QStringLiteral("three")), true)->Value, QStringLiteral("at-c3"));
    EXPECT_TRUE(LastPagePicks());
}

TEST_F(MsalProviderTest, ARememberedAccountNoLongerCachedMeansThePickerOrWithNothingCachedAPlainSignIn)
{
    // gone.t is in the map but was never signed in, so the cache does not have it. While the cache
    // is empty a picker would have nothing to offer, hence the plain page.
    Map().Set(QStringLiteral("dev.azure.com/gone"), QStringLiteral("gone.t"));
    NextSignIn(QStringLiteral("c1"), QStringLiteral("u1"));
    Get(Org(QStringLiteral("gone")), true);
    EXPECT_FALSE(LastPagePicks());
    EXPECT_FALSE(LastPage().hasQueryItem(QStringLiteral("login_hint")));
    EXPECT_EQ(Map().Get(QStringLiteral("dev.azure.com/gone")), QStringLiteral("u1.t"));

    Map().Set(QStringLiteral("dev.azure.com/other"), QStringLiteral("gone.t"));
    // u1.t is now the only cached account, yet it does not step in for the remembered gone.t: the
    // silent request fails and the interactive one shows the picker.
    EXPECT_EQ(Get(Org(QStringLiteral("other"))), std::nullopt);
    NextSignIn(QStringLiteral("c2"), QStringLiteral("u1"));
    Get(Org(QStringLiteral("other")), true);
    EXPECT_TRUE(LastPagePicks());
}

TEST_F(MsalProviderTest, ChoosingAnAccountSkipsTheSilentAttemptOnlyWhenInteractionIsAllowed)
{
    NextSignIn(QStringLiteral("c1"), QStringLiteral("u1"));
    Get(Org(QStringLiteral("one")), true);

    // Nobody can choose without interaction, so the wish is ignored and the cached token is
    // served.
    EXPECT_EQ(Get(Org(QStringLiteral("one")), false, true)->Value, QStringLiteral("at-c1"));
    EXPECT_EQ(browser->Visits().size(), 1u);

    NextSignIn(QStringLiteral("c2"), QStringLiteral("u2"));
    EXPECT_EQ(Get(Org(QStringLiteral("one")), true, true)->Value, QStringLiteral("at-c2"));
    EXPECT_TRUE(LastPagePicks());
    EXPECT_EQ(Map().Get(QStringLiteral("dev.azure.com/one")), QStringLiteral("u2.t"));
}

TEST_F(MsalProviderTest, TheFirstRejectionForcesARefreshAndTheSecondForgetsTheAccountForThePicker)
{
    NextSignIn(QStringLiteral("c1"), QStringLiteral("u1"));
    Get(Org(QStringLiteral("one")), true);

    Reject(Org(QStringLiteral("one")));
    // at-c1 has not expired by the clock and would normally be served again. The rejection makes
    // the provider redeem rt-u1, the refresh token from the sign-in, instead.
    authority.Answer({"grant_type=refresh_token", "refresh_token=rt-u1"},
                     EntraFakeAuthority::TokenAnswer(QStringLiteral("at-refreshed"), QStringLiteral("rt-u1"), QStringLiteral("u1"),
                                                     QStringLiteral("t"), QStringLiteral("u1@example.com")));
    EXPECT_EQ(Get(Org(QStringLiteral("one")))->Value, QStringLiteral("at-refreshed"));

    // The capital letter makes no difference to the key, so this counts as the second rejection of
    // the same remote.
    Reject(Org(QStringLiteral("One")));
    EXPECT_EQ(Map().Get(QStringLiteral("dev.azure.com/one")), std::nullopt);
    EXPECT_EQ(Get(Org(QStringLiteral("one"))), std::nullopt); // no silent attempt any more

    NextSignIn(QStringLiteral("c2"), QStringLiteral("u2"));
    EXPECT_EQ(Get(Org(QStringLiteral("one")), true)->Value, QStringLiteral("at-c2"));
    EXPECT_TRUE(LastPagePicks());

    // The sign-in reset the count: the cached token serves again without a refresh.
    const std::size_t requests = authority.TokenRequests().size();
    EXPECT_EQ(Get(Org(QStringLiteral("one")))->Value, QStringLiteral("at-c2"));
    EXPECT_EQ(authority.TokenRequests().size(), requests);
}

TEST_F(MsalProviderTest, DecliningGivesNoTokenAndOtherFailuresAreCredentialFailures)
{
    // Declining is the user's own decision and gives no token, whereas a refused code or a page
    // that cannot be opened is thrown as a CredentialException.
    browser->Add(Action::Deny);
    EXPECT_EQ(Get(Org(QStringLiteral("one")), true), std::nullopt);

    browser->Add(Action::Approve, QStringLiteral("bad"));
    authority.Answer({"code=bad"}, EntraFakeAuthority::ErrorAnswer(QStringLiteral("invalid_client"),
                                                                   QStringLiteral("AADSTS7000218: The client is not known.")),
                     401);
    auto failure = FailureOf<CredentialException>([&] { Get(Org(QStringLiteral("one")), true); });
    ASSERT_TRUE(failure);
    // The text after the prefix is the authority's description; the error code invalid_client does
    // not appear.
    EXPECT_EQ(failure->Message(), QStringLiteral("Microsoft sign-in failed: AADSTS7000218: The client is not known."));

    failure = FailureOf<CredentialException>([&] { Get(Org(QStringLiteral("one")), true); }); // no browser step left
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Message(), QStringLiteral("Microsoft sign-in failed: The sign-in page could not be opened."));
}

TEST_F(MsalProviderTest, TheCallersCancellationStaysACancellation)
{
    browser->Add(Action::Ignore);
    std::stop_source stop;
    // The page is left unanswered, so only the stop request can end the wait. The timer cannot
    // fire before events are processed, which puts the stop inside the wait.
    QTimer::singleShot(0, [&] { stop.request_stop(); });
    EXPECT_THROW(Await(provider->TryGetAsync({Org(QStringLiteral("one")), MsalResource, true, false}, stop.get_token())),
                 OperationCanceledException);
}

TEST_F(MsalProviderTest, SignOutKeepsAnAccountThatAnotherRemoteStillUses)
{
    NextSignIn(QStringLiteral("c1"), QStringLiteral("u1"));
    Get(Org(QStringLiteral("one")), true);
    // Served silently by u1.t, which makes two remotes share that account. The third remote below
    // is the only one that uses u2.t.
    Get(Org(QStringLiteral("two")));
    NextSignIn(QStringLiteral("c2"), QStringLiteral("u2"));
    Get(Org(QStringLiteral("three")), true, true);
    // The cache is searched as raw bytes for the account's id. A missing secret reads as empty and
    // so contains no account.
    const auto cached = [&] { return store->Secret(EntraPersistentCache::DefaultKey).value_or(QByteArray()); };

    Await(provider->SignOutAsync(Org(QStringLiteral("one")), {}));
    EXPECT_EQ(Map().Get(QStringLiteral("dev.azure.com/one")), std::nullopt);
    EXPECT_TRUE(cached().contains("u1.t"));

    // No other remote refers to u2.t, so it leaves the cache along with its map entry, while u1.t
    // stays for the remote that still needs it.
    Await(provider->SignOutAsync(Org(QStringLiteral("three")), {}));
    EXPECT_TRUE(cached().contains("u1.t"));
    EXPECT_FALSE(cached().contains("u2.t"));
    EXPECT_EQ(Map().Get(QStringLiteral("dev.azure.com/two")), QStringLiteral("u1.t"));
}

TEST_F(MsalProviderTest, ATokenAcquiredByOneProcessServesTheNextSilentlyThroughTheStore)
{
    NextSignIn(QStringLiteral("c1"), QStringLiteral("u1"));
    Get(Org(QStringLiteral("one")), true);

    // Stands for the next process: the new provider has nothing but the folder and the store to go
    // by. It is built before the old one is destroyed.
    provider = MakeProvider();
    EXPECT_EQ(Get(Org(QStringLiteral("one")))->Value, QStringLiteral("at-c1"));
    EXPECT_EQ(browser->Visits().size(), 1u);
}

TEST_F(MsalProviderTest, OneClientServesEveryRequestOfAProvider)
{
    NextSignIn(QStringLiteral("c1"), QStringLiteral("u1"));
    Get(Org(QStringLiteral("one")), true);

    // Every silent request reads the shared token cache alike; a client made anew on the
    // way would read it once more when it is attached.
    std::vector<int> readsPerRequest;
    for (int i = 0; i < 4; ++i) {
        // The difference is taken around a single request, so the reads of the sign-in before the
        // loop do not count.
        const int before = store->Reads();
        EXPECT_EQ(Get(Org(QStringLiteral("one")))->Value, QStringLiteral("at-c1"));
        readsPerRequest.push_back(store->Reads() - before);
    }
    EXPECT_EQ(readsPerRequest, std::vector<int>(4, readsPerRequest.front()));
}

TEST(MsalProviderChooseAccountTests, TheOnlyAccountOrTheRememberedOne)
{
    const EntraAccount a{QStringLiteral("a.t"), QStringLiteral("a@x")};
    const EntraAccount b{QStringLiteral("b.t"), QStringLiteral("b@x")};
    // A single account is taken only when nothing is remembered. Once an id is remembered it has
    // to match: {a} with B.t gives none and does not fall back to a.
    EXPECT_EQ(MsalProvider::ChooseAccount({a}, std::nullopt), a);
    EXPECT_EQ(MsalProvider::ChooseAccount({a, b}, std::nullopt), std::nullopt);
    EXPECT_EQ(MsalProvider::ChooseAccount({}, std::nullopt), std::nullopt);
    EXPECT_EQ(MsalProvider::ChooseAccount({a, b}, QStringLiteral("b.t")), b);
    EXPECT_EQ(MsalProvider::ChooseAccount({a}, QStringLiteral("B.t")), std::nullopt);
}

} // namespace
} // namespace velmor::test
