/*
 * Serves reads and writes from a map inside the object and counts each kind; Secret looks into the
 * same map without touching the counts.
 */
#include "fakes/MemorySecretStore.h"

#include "Auth/Entra/SecretStoreException.h"

namespace velmor::test {

QCoro::Task<std::optional<QByteArray>> MemorySecretStore::ReadAsync(QString key, std::stop_token)
{
    // Counted before the availability check, so a failed read counts too, while WriteAsync counts
    // only what it has stored.
    ++m_reads;
    if (!m_available)
        throw SecretStoreException(QStringLiteral("No keyring is available."));
    co_return Secret(key);
}

QCoro::Task<void> MemorySecretStore::WriteAsync(QString key, QByteArray secret, std::stop_token)
{
    if (!m_available)
        throw SecretStoreException(QStringLiteral("No keyring is available."));
    m_secrets.insert_or_assign(key, std::move(secret));
    ++m_writes;
    co_return;
}

std::optional<QByteArray> MemorySecretStore::Secret(const QString& key) const
{
    const auto found = m_secrets.find(key);
    if (found == m_secrets.end())
        return std::nullopt;
    return found->second;
}

} // namespace velmor::test
