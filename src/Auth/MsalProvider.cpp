/*
 * Gets bearer tokens for a resource from one sign-in client, silently where it can and through the
 * browser where it must. TryGetAsync leads to AcquireAsync, which has the client built on first
 * use, picks a cached account and lets the remote's rejection count steer between a silent call, a
 * refresh and a new sign-in. RejectAsync raises that count; a successful interactive sign-in or
 * SignOutAsync clears it. The account map, the counts and the client are shared between calls: a
 * mutex guards the counts, an asynchronous lock the building of the client.
 */
#include "Auth/MsalProvider.h"

#include "Auth/CredentialException.h"
#include "Auth/Entra/EntraClientException.h"
#include "Auth/Entra/EntraPersistentCache.h"
#include "Auth/Entra/EntraPublicClient.h"
#include "Auth/Entra/EntraUiRequiredException.h"
#include "Auth/NativeWindows.h"
#include "Auth/RemoteAddress.h"

namespace velmor {

// The account map reads its directory from m_options, not from the moved-from parameter, so
// m_options must stay declared before m_accounts.
MsalProvider::MsalProvider(AuthOptions options, HttpClient http, TimeProvider& time, std::shared_ptr<ISecretStore> secrets,
                           std::shared_ptr<IBrowserLauncher> browser, std::chrono::milliseconds signInTimeout)
    : m_options(std::move(options))
    , m_http(std::move(http))
    , m_time(time)
    , m_secrets(std::move(secrets))
    , m_browser(std::move(browser))
    , m_signInTimeout(signInTimeout)
    , m_accounts(m_options.CacheDirectory)
{
}

MsalProvider::~MsalProvider() = default;

bool MsalProvider::IsEnabled() const
{
    return m_options.EntraClientId && !m_options.EntraClientId->trimmed().isEmpty();
}

quintptr MsalProvider::ParentWindow() const
{
    // A missing callback and a callback that returns 0 both fall back to the foreground window.
    if (m_options.ParentWindow) {
        if (const quintptr handle = m_options.ParentWindow(); handle != 0)
            return handle;
    }
    return NativeWindows::GetForegroundWindow();
}

std::optional<EntraAccount> MsalProvider::ChooseAccount(const std::vector<EntraAccount>& accounts,
                                                        const std::optional<QString>& rememberedId)
{
    if (!rememberedId) {
        if (accounts.size() == 1)
            return accounts.front();
        return std::nullopt;
    }
    for (const EntraAccount& account : accounts) {
        if (account.HomeAccountId == *rememberedId)
            return account;
    }
    // A remembered account that is no longer cached gives none, even when exactly one other
    // account is cached, so a remote does not change accounts unasked.
    return std::nullopt;
}

QCoro::Task<std::optional<AccessToken>> MsalProvider::TryGetAsync(CredentialRequest request, std::stop_token stop)
{
    if (!IsEnabled() || !request.EntraResource)
        co_return std::nullopt;
    try {
        QString resource = *request.EntraResource;
        // Awaiting inside the try block lets the handler see failures raised while the token is
        // being acquired, not just when the call starts.
        co_return co_await AcquireAsync(std::move(request), std::move(resource), stop);
    } catch (const EntraException& failure) {
        throw CredentialException(QStringLiteral("Microsoft sign-in failed: ") + failure.Message(), std::current_exception());
    }
}

QCoro::Task<std::shared_ptr<EntraPublicClient>> MsalProvider::GetApplicationAsync(std::stop_token stop)
{
    // QCoro's co_return moves from a named lvalue, so hand out a copy of the member.
    if (std::shared_ptr<EntraPublicClient> application = m_application)
        co_return application;
    AsyncMutex::Lock lock = co_await m_applicationLock.LockAsync();
    // Looked at again because another caller may have built the client while this one waited for
    // the lock.
    if (std::shared_ptr<EntraPublicClient> application = m_application)
        co_return application;
    // Reads the client id without a test: callers must have passed IsEnabled first, as TryGetAsync
    // and SignOutAsync do.
    EntraPublicClientOptions options{.ClientId = m_options.EntraClientId->trimmed(), .SignInTimeout = m_signInTimeout};
    auto client = std::make_shared<EntraPublicClient>(std::move(options), m_http, m_time, m_browser);
    co_await AttachPersistentCacheAsync(client, stop);
    // Published only after the cache step, so no caller gets a client still being set up; if that
    // step throws, the next call starts afresh.
    m_application = client;
    co_return client;
}

QCoro::Task<void> MsalProvider::AttachPersistentCacheAsync(std::shared_ptr<EntraPublicClient> client, std::stop_token stop)
{
    // Without a keyring the tokens live in memory for this process only; never in a file.
    auto persistence = std::make_shared<EntraPersistentCache>(m_secrets);
    if (co_await persistence->VerifyAsync(stop))
        client->AttachPersistentCache(std::move(persistence));
}

int MsalProvider::RejectionCount(const QString& key) const
{
    const std::lock_guard lock(m_rejectionsLock);
    return m_rejections.value(key, 0);
}

QCoro::Task<std::optional<AccessToken>> MsalProvider::AcquireAsync(CredentialRequest request, QString resource,
                                                                   std::stop_token stop)
{
    const std::shared_ptr<EntraPublicClient> application = co_await GetApplicationAsync(stop);
    const QStringList scopes{resource + QStringLiteral("/.default")};
    const QString key = EntraAccountMap::Key(request.Remote);
    // Read once, so a rejection that arrives during the awaits below does not change the course of
    // this call.
    const int rejections = RejectionCount(key);

    const std::vector<EntraAccount> accounts = co_await application->GetAccountsAsync(stop);
    const std::optional<EntraAccount> account = ChooseAccount(accounts, m_accounts.Get(key));
    const bool pick = request.ChooseAccount && request.AllowInteractive;

    if (account && rejections < 2 && !pick) {
        try {
            // The flag is false at count 0 and true at 1; from 2 on this branch is skipped.
            // Success here leaves the count alone, so another refusal after a refresh brings it to
            // 2.
            const EntraAuthenticationResult result =
                co_await application->AcquireTokenSilentAsync(scopes, *account, rejections == 1, stop);
            co_return Remember(key, result);
        } catch (const EntraUiRequiredException&) {
            // Only the user can go on.
        }
    }
    if (!request.AllowInteractive)
        co_return std::nullopt;

    // The account picker when asked for, after a second rejection, or when several cached
    // accounts leave the choice open; otherwise the chosen account as the hint, or, with
    // nothing cached, a plain sign-in.
    const bool selectAccount = pick || rejections >= 2 || (!account && !accounts.empty());
    const std::optional<QString> loginHint = account && !selectAccount ? std::optional(account->Username) : std::nullopt;
    try {
        const EntraAuthenticationResult result =
            co_await application->AcquireTokenInteractiveAsync(scopes, loginHint, selectAccount, stop);
        {
            // Cleared only once the user has signed in, so a cancelled or failed attempt keeps the
            // count. The inner scope releases the mutex before Remember runs.
            const std::lock_guard lock(m_rejectionsLock);
            m_rejections.remove(key);
        }
        co_return Remember(key, result);
    } catch (const EntraClientException& failure) {
        // Closing the sign-in counts as having no token; other client failures go on to
        // TryGetAsync, which rewords them.
        if (failure.ErrorCode() != EntraClientException::AuthenticationCanceled)
            throw;
    }
    co_return std::nullopt;
}

AccessToken MsalProvider::Remember(const QString& key, const EntraAuthenticationResult& result)
{
    const QString& id = result.Account.HomeAccountId;
    // An empty id never replaces a remembered one, and an unchanged id is not set again.
    if (!id.isEmpty() && m_accounts.Get(key) != id)
        m_accounts.Set(key, id);
    return AccessToken{result.AccessToken, AccessTokenScheme::Bearer, result.ExpiresOn, ProviderName};
}

QCoro::Task<void> MsalProvider::RejectAsync(CredentialRequest request, AccessToken, std::stop_token)
{
    const QString key = EntraAccountMap::Key(request.Remote);
    int count = 0;
    {
        const std::lock_guard lock(m_rejectionsLock);
        // A key not yet present starts at 0, so the first refusal gives 1. The copy lets the test
        // below run without the mutex.
        count = ++m_rejections[key];
    }
    if (count > 1)
        m_accounts.Remove([&](const QString& candidate) { return candidate == key; });
    co_return;
}

QCoro::Task<void> MsalProvider::SignOutAsync(QUrl remote, std::stop_token stop)
{
    if (!IsEnabled())
        co_return;
    const QString remoteKey = EntraAccountMap::Key(remote);
    const QString hostKey = EntraAccountMap::Key(remote.resolved(QUrl(QStringLiteral("/"))));
    const QStringList unreferenced =
        m_accounts.Remove([&](const QString& key) { return key == remoteKey || key == hostKey; });
    {
        const std::lock_guard lock(m_rejectionsLock);
        m_rejections.remove(remoteKey);
        m_rejections.remove(hostKey);
    }
    // The map and the counts are cleared before this first await, so they stay cleared even if the
    // client fails or the caller cancels.
    const std::shared_ptr<EntraPublicClient> application = co_await GetApplicationAsync(stop);
    for (const EntraAccount& account : co_await application->GetAccountsAsync(stop)) {
        // Removes only accounts whose ids Remove returned; other cached accounts stay signed in.
        if (unreferenced.contains(account.HomeAccountId))
            co_await application->RemoveAsync(account, stop);
    }
}

} // namespace velmor
