/*
 * Serves access tokens from an in-memory cache and, on a miss, from the providers in their given
 * order. Lookup, rejection and sign-out all reach the cache through the same folded keys, so what
 * one stores the others find. The mutex is released before a provider is awaited, since a
 * std::mutex must be unlocked on the thread that locked it.
 */
#include "Auth/CredentialChain.h"

#include "Auth/RemoteAddress.h"
#include "Foundation/TimeProvider.h"

#include <chrono>

namespace velmor {

namespace {

// Tokens are handed out only while they have this long to live, so that a request made
// with one does not fail half-way because it expired in flight.
constexpr std::chrono::minutes FreshnessMargin{5};

QString Folded(const QString& key)
{
    return key.toCaseFolded();
}

} // namespace

CredentialChain::CredentialChain(std::vector<std::shared_ptr<ICredentialProvider>> providers, TimeProvider& timeProvider)
    : m_providers(std::move(providers))
    , m_timeProvider(timeProvider)
{
}

// An absent resource leaves nothing after the bar, so tokens for different resources of one remote
// stay apart.
QString CredentialChain::Key(const CredentialRequest& request)
{
    return RemoteAddress::Authority(request.Remote) + QLatin1Char('/') + RemoteAddress::FirstSegment(request.Remote)
        + QLatin1Char('|') + request.EntraResource.value_or(QString());
}

bool CredentialChain::IsFresh(const AccessToken& token) const
{
    if (!token.ExpiresOn)
        return true;
    return *token.ExpiresOn - std::chrono::duration_cast<TimePoint::Ticks>(FreshnessMargin) > m_timeProvider.GetUtcNow();
}

std::optional<AccessToken> CredentialChain::CachedFresh(const QString& key) const
{
    // The token is copied out under the lock, because a later change to the hash may invalidate
    // the iterator. A stale entry stays until it is replaced or removed.
    const std::lock_guard guard(m_lock);
    const auto found = m_cache.constFind(key);
    if (found == m_cache.constEnd() || !IsFresh(found->Token))
        return std::nullopt;
    return found->Token;
}

QCoro::Task<std::optional<AccessToken>> CredentialChain::GetAsync(CredentialRequest request, std::stop_token stop)
{
    const QString key = Folded(Key(request));
    if (std::optional<AccessToken> cached = CachedFresh(key))
        co_return cached;
    for (const std::shared_ptr<ICredentialProvider>& provider : m_providers) {
        std::optional<AccessToken> token = co_await provider->TryGetAsync(request, stop);
        // A token too close to its expiry counts as no answer, so the next provider gets its turn.
        if (!token || !IsFresh(*token))
            continue;
        const std::lock_guard guard(m_lock);
        m_cache.insert(key, Entry{*token, provider});
        co_return token;
    }
    co_return std::nullopt;
}

std::shared_ptr<ICredentialProvider> CredentialChain::FindByName(const QString& name) const
{
    for (const std::shared_ptr<ICredentialProvider>& provider : m_providers) {
        if (provider->Name() == name)
            return provider;
    }
    return nullptr;
}

QCoro::Task<void> CredentialChain::RejectAsync(CredentialRequest request, AccessToken token, std::stop_token stop)
{
    std::shared_ptr<ICredentialProvider> issuer;
    {
        const std::lock_guard guard(m_lock);
        const auto found = m_cache.find(Folded(Key(request)));
        if (found != m_cache.end()) {
            // Only an entry holding this very token shows who issued it; otherwise the token's
            // Source name decides below.
            if (found->Token == token)
                issuer = found->Provider;
            m_cache.erase(found);
        }
    }
    if (!issuer)
        issuer = FindByName(token.Source);
    if (issuer)
        co_await issuer->RejectAsync(std::move(request), std::move(token), stop);
}

QCoro::Task<void> CredentialChain::SignOutAsync(QUrl remote, std::stop_token stop)
{
    // The closing slash keeps "example.com/" from matching keys of "example.com.au" or
    // "example.com:8443".
    const QString prefix = Folded(RemoteAddress::Authority(remote) + QLatin1Char('/'));
    {
        // Done first, so these entries are dropped even when a provider below throws.
        const std::lock_guard guard(m_lock);
        m_cache.removeIf([&prefix](const QHash<QString, Entry>::iterator& entry) { return entry.key().startsWith(prefix); });
    }
    for (const std::shared_ptr<ICredentialProvider>& provider : m_providers)
        co_await provider->SignOutAsync(remote, stop);
}

} // namespace velmor
