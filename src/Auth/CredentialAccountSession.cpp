/*
 * Turns an account into its organisation's web address and has the credential chain sign that
 * address out.
 */
#include "Auth/CredentialAccountSession.h"

#include "Auth/CredentialChain.h"

namespace velmor {

CredentialAccountSession::CredentialAccountSession(std::shared_ptr<CredentialChain> chain)
    : m_chain(std::move(chain))
{
}

QUrl CredentialAccountSession::RemoteOf(const ProviderAccount& account)
{
    QUrl remote;
    remote.setScheme(QStringLiteral("https"));
    remote.setHost(account.Host);
    // The name is already escaped and TolerantMode keeps it so: "My Org" gives "/My%20Org", and a
    // slash in the name stays inside one segment.
    remote.setPath(QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(account.Organization)), QUrl::TolerantMode);
    return remote;
}

QCoro::Task<void> CredentialAccountSession::SignOutAsync(ProviderAccount account, std::stop_token stop)
{
    QUrl remote = RemoteOf(account);
    co_await m_chain->SignOutAsync(std::move(remote), std::move(stop));
}

} // namespace velmor
