#pragma once

#include "Auth/AuthOptions.h"
#include "Auth/EntraAccountMap.h"
#include "Auth/ICredentialProvider.h"
#include "Auth/Entra/EntraAccount.h"
#include "Auth/Entra/EntraPublicClientOptions.h"
#include "Foundation/AsyncMutex.h"
#include "Http/HttpClient.h"

#include <QHash>

#include <memory>
#include <mutex>
#include <vector>

namespace velmor {

class EntraPublicClient;
class IBrowserLauncher;
class ISecretStore;
class TimeProvider;
struct EntraAuthenticationResult;

// The last provider of the chain: signs the user in to the Microsoft identity platform in
// the browser for requests that name a resource (Azure DevOps), then renews silently. It
// remembers which account served each remote, and counts rejections per remote: the
// first forces a refresh, the second forgets the account so that the next sign-in lets
// the user pick another.
//
// Linux has no account broker and no operating-system account: with nothing cached there
// is no silent attempt, and the sign-in opens without a hint or a prompt.
class MsalProvider final : public ICredentialProvider
{
public:
    static inline const QString ProviderName = QStringLiteral("Microsoft Entra sign-in");

    // `secrets` keeps the token cache; `browser` shows the sign-in page.
    MsalProvider(AuthOptions options, HttpClient http, TimeProvider& time, std::shared_ptr<ISecretStore> secrets,
                 std::shared_ptr<IBrowserLauncher> browser,
                 std::chrono::milliseconds signInTimeout = EntraPublicClientOptions::DefaultSignInTimeout);
    ~MsalProvider() override;

    QString Name() const override { return ProviderName; }
    bool IsEnabled() const;

    QCoro::Task<std::optional<AccessToken>> TryGetAsync(CredentialRequest request, std::stop_token stop) override;
    QCoro::Task<void> RejectAsync(CredentialRequest request, AccessToken token, std::stop_token stop) override;
    QCoro::Task<void> SignOutAsync(QUrl remote, std::stop_token stop) override;

    // The account to use: without a remembered id the only cached account, if there is
    // exactly one; with one, the cached account of that id, if any.
    static std::optional<EntraAccount> ChooseAccount(const std::vector<EntraAccount>& accounts,
                                                     const std::optional<QString>& rememberedId);

    // The window that owns sign-in windows: the host's main window, else the foreground one.
    // The browser needs neither here; kept for the platforms whose sign-in window does.
    quintptr ParentWindow() const;

    const EntraAccountMap& AccountMap() const { return m_accounts; }

private:
    QCoro::Task<std::shared_ptr<EntraPublicClient>> GetApplicationAsync(std::stop_token stop);
    QCoro::Task<void> AttachPersistentCacheAsync(std::shared_ptr<EntraPublicClient> client, std::stop_token stop);
    QCoro::Task<std::optional<AccessToken>> AcquireAsync(CredentialRequest request, QString resource, std::stop_token stop);
    AccessToken Remember(const QString& key, const EntraAuthenticationResult& result);
    int RejectionCount(const QString& key) const;

    AuthOptions m_options;
    HttpClient m_http;
    TimeProvider& m_time;
    std::shared_ptr<ISecretStore> m_secrets;
    std::shared_ptr<IBrowserLauncher> m_browser;
    std::chrono::milliseconds m_signInTimeout;
    EntraAccountMap m_accounts;
    mutable std::mutex m_rejectionsLock;
    QHash<QString, int> m_rejections;
    AsyncMutex m_applicationLock;
    std::shared_ptr<EntraPublicClient> m_application;
};

} // namespace velmor
