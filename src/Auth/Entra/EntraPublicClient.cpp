/*
 * Signs accounts in through the browser and renews their tokens, keeping access and refresh tokens
 * in one cache. A silent request tries the cached access token, then the refresh token; an
 * interactive one opens the page, waits on the loopback listener and trades the code for tokens.
 * When the service is needed, both go through RedeemAsync, which calls the token endpoint, and
 * StoreAsync, which updates and saves the cache. Each operation reloads the cache before it reads
 * or changes it, so that a save builds on what the store held last.
 */
#include "Auth/Entra/EntraPublicClient.h"

#include "Auth/Entra/EntraClientException.h"
#include "Auth/Entra/EntraPersistentCache.h"
#include "Auth/Entra/EntraPkce.h"
#include "Auth/Entra/EntraTokenAnswer.h"
#include "Auth/Entra/EntraUiRequiredException.h"
#include "Auth/Entra/IBrowserLauncher.h"
#include "Auth/Entra/LoopbackRedirectListener.h"
#include "Foundation/IOException.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/TimeProvider.h"
#include "Foundation/Wakeup.h"
#include "Http/HttpRequestException.h"

#include <atomic>

namespace velmor {

namespace {

constexpr int StateBytes = 16;

// Serves both POST bodies and the sign-in page's query. Names and values are escaped before
// joining, so an "&" or "=" inside a value cannot split a pair: "a b&c" becomes "a%20b%26c".
QByteArray FormBody(const std::vector<std::pair<QString, QString>>& form)
{
    QByteArray body;
    for (const auto& [name, value] : form) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

QString QueryValue(const QUrlQuery& query, const QString& name)
{
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

[[noreturn]] void ThrowNoSavedSignIn()
{
    throw EntraUiRequiredException(QStringLiteral("no_tokens_found"), QStringLiteral("There is no saved sign-in for this account."));
}

// The code of the redirect; the redirect's error, or its absence, as a failure.
QString CodeOf(const std::optional<QUrlQuery>& redirect)
{
    // Nothing here means the time ran out, because a requested stop has already thrown in
    // WaitForRedirectAsync.
    if (!redirect)
        throw EntraClientException(EntraClientException::AuthenticationCanceled,
                                   QStringLiteral("The sign-in was not finished in time."));
    const QString code = QueryValue(*redirect, QStringLiteral("code"));
    if (!code.isEmpty())
        return code;
    const QString error = QueryValue(*redirect, QStringLiteral("error"));
    // Carries the same error code as the time-out, so callers see a refused and an abandoned
    // sign-in alike.
    if (error == QLatin1String("access_denied"))
        throw EntraClientException(EntraClientException::AuthenticationCanceled, QStringLiteral("The sign-in was cancelled."));
    // A blank description falls back to the bare error, for example "The sign-in page reported an
    // error (server_error)."
    QString description = QueryValue(*redirect, QStringLiteral("error_description")).trimmed();
    if (description.isEmpty())
        description = QStringLiteral("The sign-in page reported an error (%1).").arg(error);
    throw EntraException(description);
}

} // namespace

const QStringList EntraPublicClient::StandardScopes{QStringLiteral("offline_access"), QStringLiteral("openid"),
                                                    QStringLiteral("profile")};

HttpClientOptions EntraPublicClient::SignInClientOptions()
{
    HttpClientOptions options;
    options.Timeout = std::chrono::seconds(60);
    return options;
}

EntraPublicClient::EntraPublicClient(EntraPublicClientOptions options, HttpClient http, TimeProvider& time,
                                     std::shared_ptr<IBrowserLauncher> browser)
    : m_options(std::move(options))
    , m_http(std::move(http))
    , m_time(time)
    , m_browser(std::move(browser))
{
}

EntraPublicClient::~EntraPublicClient() = default;

// Until this is called, or with a null argument, ReloadAsync and SaveAsync do nothing and the
// tokens live only in m_cache.
void EntraPublicClient::AttachPersistentCache(std::shared_ptr<EntraPersistentCache> persistence)
{
    m_persistence = std::move(persistence);
}

QCoro::Task<void> EntraPublicClient::ReloadAsync(std::stop_token stop)
{
    // A successful load replaces m_cache whole, so a change that was not saved is lost here.
    if (m_persistence)
        co_await m_persistence->ReloadAsync(&m_cache, stop);
}

QCoro::Task<void> EntraPublicClient::SaveAsync(std::stop_token stop)
{
    if (m_persistence)
        co_await m_persistence->SaveAsync(m_cache.ToJson(), stop);
}

QCoro::Task<std::vector<EntraAccount>> EntraPublicClient::GetAccountsAsync(std::stop_token stop)
{
    co_await ReloadAsync(stop);
    co_return m_cache.Accounts();
}

// Sorted so that the caller's order does not matter: {"b", "a"} and {"a", "b"} both give "a b".
// The silent and the interactive path must build the same key, or one misses tokens the other
// stored.
QString EntraPublicClient::ScopeKey(QStringList scopes)
{
    scopes.sort();
    return scopes.join(QLatin1Char(' '));
}

// Keeps the caller's order and adds only what is absent: {"openid", "x"} gives "openid x
// offline_access profile". The cache key holds the caller's scopes alone.
QString EntraPublicClient::RequestedScopes(const QStringList& scopes)
{
    QStringList all = scopes;
    for (const QString& scope : StandardScopes) {
        if (!all.contains(scope))
            all.append(scope);
    }
    return all.join(QLatin1Char(' '));
}

QCoro::Task<EntraAuthenticationResult> EntraPublicClient::AcquireTokenSilentAsync(QStringList scopes, EntraAccount account,
                                                                                  bool forceRefresh, std::stop_token stop)
{
    co_await ReloadAsync(stop);
    const QString scope = ScopeKey(scopes);
    if (!forceRefresh) {
        const std::optional<EntraTokenCache::CachedAccessToken> cached = m_cache.AccessToken(account.HomeAccountId, scope);
        if (cached && cached->ExpiresOn - ExpiryMargin > m_time.GetUtcNow()) {
            co_return EntraAuthenticationResult{cached->Secret, cached->ExpiresOn,
                                                m_cache.Account(account.HomeAccountId).value_or(account)};
        }
    }
    // Looked up by account alone, so it can also serve scopes that have no cached access token
    // yet.
    const std::optional<QString> refreshToken = m_cache.RefreshToken(account.HomeAccountId);
    if (!refreshToken)
        ThrowNoSavedSignIn();
    EntraTokenAnswer answer = co_await RedeemAsync(RefreshForm(*refreshToken, scopes), stop);
    co_return co_await StoreAsync(scope, std::move(answer), account, stop);
}

QCoro::Task<EntraAuthenticationResult> EntraPublicClient::AcquireTokenInteractiveAsync(QStringList scopes,
                                                                                       std::optional<QString> loginHint,
                                                                                       bool selectAccount, std::stop_token stop)
{
    OperationCanceledException::ThrowIfCancellationRequested(stop);
    // Both values are new for each sign-in: the state ties the redirect to this listener, the
    // challenge ties the code to this verifier.
    const EntraPkce pkce = EntraPkce::Create();
    const QString state = EntraPkce::RandomText(StateBytes);
    LoopbackRedirectListener listener(state);
    const QUrl redirectUri = OpenSignInPage(listener, scopes, state, pkce.Challenge, loginHint, selectAccount);

    const std::optional<QUrlQuery> redirect = co_await WaitForRedirectAsync(&listener, stop);
    const QString code = CodeOf(redirect);

    const QString scope = ScopeKey(scopes);
    EntraTokenAnswer answer = co_await RedeemAsync(CodeForm(code, redirectUri, pkce.Verifier, scopes), stop);
    // The user may take minutes, in which another process can save accounts. SaveAsync writes the
    // whole cache, so storing without this reload would overwrite them.
    co_await ReloadAsync(stop);
    co_return co_await StoreAsync(scope, std::move(answer), std::nullopt, stop);
}

// The listener's answer, the timer and the stop share one waker. The loop tests the conditions
// themselves after each wake, so a wake without cause only leads to another wait.
QCoro::Task<std::optional<QUrlQuery>> EntraPublicClient::WaitForRedirectAsync(LoopbackRedirectListener* listener,
                                                                               std::stop_token stop)
{
    Wakeup wakeup;
    wakeup.WakeOn(listener, &LoopbackRedirectListener::Answered);
    // The timer sets this before it wakes the loop; the other way round, the loop could see no
    // change and wait again.
    auto timedOut = std::make_shared<std::atomic<bool>>(false);
    const std::unique_ptr<ITimer> timer = m_time.CreateTimer(
        [timedOut, caller = wakeup.Waker()] {
            *timedOut = true;
            caller();
        },
        m_options.SignInTimeout, std::chrono::milliseconds(0));
    // Runs at once when the stop was already requested, and is deregistered before wakeup is
    // destroyed.
    std::stop_callback onStop(stop, wakeup.Waker());
    while (!listener->Answer() && !*timedOut && !stop.stop_requested())
        co_await wakeup.Wait();
    // A stop wins even over an answer that has arrived; an answer wins over the time-out.
    OperationCanceledException::ThrowIfCancellationRequested(stop);
    co_return listener->Answer();
}

// GCC 12 cannot compile QStringLiteral inside a coroutine's braced initialisers, so the
// forms are made here.
EntraPublicClient::Form EntraPublicClient::RefreshForm(const QString& refreshToken, const QStringList& scopes) const
{
    return {{QStringLiteral("client_id"), m_options.ClientId},
            {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
            {QStringLiteral("refresh_token"), refreshToken},
            {QStringLiteral("scope"), RequestedScopes(scopes)},
            {QStringLiteral("client_info"), QStringLiteral("1")}};
}

EntraPublicClient::Form EntraPublicClient::CodeForm(const QString& code, const QUrl& redirectUri, const QString& verifier,
                                                    const QStringList& scopes) const
{
    // The redirect address must be the one sent to the sign-in page, and the verifier the one
    // behind its challenge, or the service refuses the code.
    return {{QStringLiteral("client_id"), m_options.ClientId},
            {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
            {QStringLiteral("code"), code},
            {QStringLiteral("redirect_uri"), redirectUri.toString(QUrl::FullyEncoded)},
            {QStringLiteral("code_verifier"), verifier},
            {QStringLiteral("scope"), RequestedScopes(scopes)},
            {QStringLiteral("client_info"), QStringLiteral("1")}};
}

QUrl EntraPublicClient::OpenSignInPage(LoopbackRedirectListener& listener, const QStringList& scopes, const QString& state,
                                       const QString& challenge, const std::optional<QString>& loginHint, bool selectAccount)
{
    // The listener comes first: its address goes into the page's query, and the browser may
    // redirect as soon as the page opens.
    if (!listener.Start())
        throw EntraException(QStringLiteral("The sign-in could not listen for the browser's answer on this computer."));
    const QUrl redirectUri = listener.RedirectUri();
    if (!m_browser->Open(AuthorizeUrl(scopes, redirectUri, state, challenge, loginHint, selectAccount)))
        throw EntraException(QStringLiteral("The sign-in page could not be opened."));
    return redirectUri;
}

QUrl EntraPublicClient::AuthorizeUrl(const QStringList& scopes, const QUrl& redirectUri, const QString& state,
                                     const QString& challenge, const std::optional<QString>& loginHint,
                                     bool selectAccount) const
{
    std::vector<std::pair<QString, QString>> form{{QStringLiteral("client_id"), m_options.ClientId},
                                                  {QStringLiteral("response_type"), QStringLiteral("code")},
                                                  {QStringLiteral("redirect_uri"), redirectUri.toString(QUrl::FullyEncoded)},
                                                  {QStringLiteral("response_mode"), QStringLiteral("query")},
                                                  {QStringLiteral("scope"), RequestedScopes(scopes)},
                                                  {QStringLiteral("state"), state},
                                                  {QStringLiteral("code_challenge"), challenge},
                                                  {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                                                  {QStringLiteral("client_info"), QStringLiteral("1")}};
    // Selecting an account outranks the hint, and an empty hint is left out.
    if (selectAccount)
        form.emplace_back(QStringLiteral("prompt"), QStringLiteral("select_account"));
    else if (loginHint && !loginHint->isEmpty())
        form.emplace_back(QStringLiteral("login_hint"), *loginHint);
    // Resolving replaces whatever follows the last slash, so the authority must end in one: a path
    // "/a/b/" gives "/a/b/authorize", but "/a/b" gives "/a/authorize".
    QUrl url = m_options.Authority.resolved(QUrl(QStringLiteral("authorize")));
    url.setQuery(QString::fromLatin1(FormBody(form)), QUrl::StrictMode);
    return url;
}

QCoro::Task<EntraTokenAnswer> EntraPublicClient::RedeemAsync(Form form, std::stop_token stop)
{
    HttpRequest request;
    request.Method = QStringLiteral("POST");
    request.Url = m_options.Authority.resolved(QUrl(QStringLiteral("token"))).toString(QUrl::FullyEncoded);
    request.Headers.Add(QStringLiteral("Accept"), QStringLiteral("application/json"));
    const QByteArray body = FormBody(form);
    request.ContentFactory = [body] { return HttpContent{body, QStringLiteral("application/x-www-form-urlencoded")}; };
    int status = 0;
    QString reason;
    QByteArray answer;
    // Reading the body stays inside the try, so its transport and I/O failures become
    // EntraException just like those of the send.
    try {
        HttpResponse response = co_await m_http.SendAsync(std::move(request), HttpCompletionOption::ResponseContentRead, stop);
        status = response.StatusCode();
        reason = response.ReasonPhrase();
        answer = co_await response.ReadBodyAsync(stop);
    } catch (const HttpRequestException& failure) {
        throw EntraException(failure.Message());
    } catch (const IOException& failure) {
        throw EntraException(failure.Message());
    }
    if (status != 200)
        EntraTokenAnswer::Fail(status, reason, answer);
    co_return EntraTokenAnswer::Parse(answer);
}

QCoro::Task<EntraAuthenticationResult> EntraPublicClient::StoreAsync(QString scope, EntraTokenAnswer answer,
                                                                     std::optional<EntraAccount> known, std::stop_token stop)
{
    // The service gives a lifetime, not a time: 3600 seconds received at 10:00 expire at 11:00,
    // and AcquireTokenSilentAsync stops using the token at 10:55.
    const TimePoint expiresOn = m_time.GetUtcNow() + std::chrono::duration_cast<TimePoint::Ticks>(answer.ExpiresIn);
    // The account named by the answer wins; the known one stands in when there is none and fills
    // in an empty user name.
    std::optional<EntraAccount> account = answer.Account ? answer.Account : known;
    if (account && known && account->Username.isEmpty())
        account->Username = known->Username;
    // Without an account there is nothing to file the token under, so the caller gets it uncached,
    // with an empty account.
    if (!account)
        co_return EntraAuthenticationResult{answer.AccessToken, expiresOn, {}};
    m_cache.Store(*account, answer.RefreshToken, {scope, answer.AccessToken, expiresOn});
    co_await SaveAsync(stop);
    co_return EntraAuthenticationResult{answer.AccessToken, expiresOn, *account};
}

// Works on the reloaded cache and saves only when Remove reports a change. No request goes to the
// service.
QCoro::Task<void> EntraPublicClient::RemoveAsync(EntraAccount account, std::stop_token stop)
{
    co_await ReloadAsync(stop);
    if (m_cache.Remove(account.HomeAccountId))
        co_await SaveAsync(stop);
}

} // namespace velmor
