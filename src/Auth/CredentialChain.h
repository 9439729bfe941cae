#pragma once

#include "Auth/ICredentialProvider.h"

#include <QCoroTask>
#include <QHash>

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmor {

class TimeProvider;

// The one place the hosting-service clients get access tokens from. It asks its providers
// in order, keeps the first fresh token per remote and resource in memory until shortly
// before it expires, forgets it when a service refuses it, and signs a host out of every
// provider.
//
// The lock guards only the cache: it is never held while a provider runs, so concurrent
// requests for one key may each ask the providers, and the last token stored wins.
class CredentialChain
{
public:
    CredentialChain(std::vector<std::shared_ptr<ICredentialProvider>> providers, TimeProvider& timeProvider);

    // A fresh token, or none when no provider has one. A provider's failure (or the
    // caller's cancellation) ends the call; the providers after it are not asked.
    QCoro::Task<std::optional<AccessToken>> GetAsync(CredentialRequest request, std::stop_token stop);

    // A service refused `token`, obtained for `request`: drops the request's cache entry
    // whatever it holds and tells the provider that issued the token.
    QCoro::Task<void> RejectAsync(CredentialRequest request, AccessToken token, std::stop_token stop);

    // Drops every cached token of the remote's host, then asks every provider to forget the
    // remote.
    QCoro::Task<void> SignOutAsync(QUrl remote, std::stop_token stop);

    // "host[:port]/first-segment|resource", compared ignoring case.
    static QString Key(const CredentialRequest& request);

    // Fresh while the expiry lies more than 5 minutes ahead; a token without expiry always is.
    bool IsFresh(const AccessToken& token) const;

private:
    struct Entry
    {
        AccessToken Token;
        std::shared_ptr<ICredentialProvider> Provider;
    };

    std::optional<AccessToken> CachedFresh(const QString& key) const;
    std::shared_ptr<ICredentialProvider> FindByName(const QString& name) const;

    const std::vector<std::shared_ptr<ICredentialProvider>> m_providers;
    TimeProvider& m_timeProvider;
    mutable std::mutex m_lock;
    // Keyed by the case-folded key, so that keys compare ignoring case.
    QHash<QString, Entry> m_cache;
};

} // namespace velmor
