#pragma once

#include "Auth/Entra/EntraAuthenticationResult.h"
#include "Auth/Entra/EntraPublicClientOptions.h"
#include "Auth/Entra/EntraTokenCache.h"
#include "Http/HttpClient.h"
#include "Http/HttpClientOptions.h"

#include <QCoroTask>
#include <QStringList>
#include <QUrlQuery>

#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmor {

class EntraPersistentCache;
class IBrowserLauncher;
class LoopbackRedirectListener;
class TimeProvider;
struct EntraTokenAnswer;

// A public client of the Microsoft identity platform: the authorization-code sign-in with
// PKCE in the system browser, answered on a loopback listener, and silent renewal from
// cached access tokens and refresh tokens. Failures are EntraException and its kinds;
// a cancelled or unfinished sign-in is EntraClientException "authentication_canceled".
// The caller's own stop stays OperationCanceledException.
//
// Every operation runs on the thread of the event loop that made it. Tokens, codes and
// verifiers never reach a message or a log.
class EntraPublicClient
{
public:
    // Scopes every sign-in asks for besides the caller's: a refresh token and the id token
    // that names the account.
    static const QStringList StandardScopes;
    // The named HTTP client the token requests go through, and its settings: every request
    // is a POST that must not be sent twice, so there are no retries, only 60 seconds for
    // the whole exchange.
    static inline const QString HttpClientName = QStringLiteral("entra-sign-in");
    static HttpClientOptions SignInClientOptions();
    // A cached access token is used while it has more than this left.
    static constexpr std::chrono::minutes ExpiryMargin{5};

    EntraPublicClient(EntraPublicClientOptions options, HttpClient http, TimeProvider& time,
                      std::shared_ptr<IBrowserLauncher> browser);
    ~EntraPublicClient();

    // From now on the cache is reloaded from `persistence` before each operation and saved
    // to it after each change.
    void AttachPersistentCache(std::shared_ptr<EntraPersistentCache> persistence);

    QCoro::Task<std::vector<EntraAccount>> GetAccountsAsync(std::stop_token stop);

    // A cached access token with more than the margin left (unless `forceRefresh`), else
    // one for the account's refresh token. EntraUiRequiredException when only the user can
    // go on.
    QCoro::Task<EntraAuthenticationResult> AcquireTokenSilentAsync(QStringList scopes, EntraAccount account,
                                                                   bool forceRefresh, std::stop_token stop);

    // Opens the sign-in page with `loginHint` as the suggested account, or with the prompt
    // to select an account, and waits for the redirect for the sign-in time-out.
    QCoro::Task<EntraAuthenticationResult> AcquireTokenInteractiveAsync(QStringList scopes,
                                                                        std::optional<QString> loginHint,
                                                                        bool selectAccount, std::stop_token stop);

    QCoro::Task<void> RemoveAsync(EntraAccount account, std::stop_token stop);

private:
    using Form = std::vector<std::pair<QString, QString>>;

    QCoro::Task<void> ReloadAsync(std::stop_token stop);
    QCoro::Task<void> SaveAsync(std::stop_token stop);
    QCoro::Task<EntraTokenAnswer> RedeemAsync(Form form, std::stop_token stop);
    // Waits for the listener's answer, the time-out or the stop.
    QCoro::Task<std::optional<QUrlQuery>> WaitForRedirectAsync(LoopbackRedirectListener* listener,
                                                                std::stop_token stop);
    QCoro::Task<EntraAuthenticationResult> StoreAsync(QString scope, EntraTokenAnswer answer,
                                                      std::optional<EntraAccount> known, std::stop_token stop);
    Form RefreshForm(const QString& refreshToken, const QStringList& scopes) const;
    Form CodeForm(const QString& code, const QUrl& redirectUri, const QString& verifier, const QStringList& scopes) const;
    // Starts the listener and opens the page; gives the redirect address.
    QUrl OpenSignInPage(LoopbackRedirectListener& listener, const QStringList& scopes, const QString& state,
                        const QString& challenge, const std::optional<QString>& loginHint, bool selectAccount);
    QUrl AuthorizeUrl(const QStringList& scopes, const QUrl& redirectUri, const QString& state,
                      const QString& challenge, const std::optional<QString>& loginHint, bool selectAccount) const;
    static QString ScopeKey(QStringList scopes);
    static QString RequestedScopes(const QStringList& scopes);

    EntraPublicClientOptions m_options;
    HttpClient m_http;
    TimeProvider& m_time;
    std::shared_ptr<IBrowserLauncher> m_browser;
    std::shared_ptr<EntraPersistentCache> m_persistence;
    EntraTokenCache m_cache;
};

} // namespace velmor
