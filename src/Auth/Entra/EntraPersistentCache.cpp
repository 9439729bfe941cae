/*
 * Moves the token cache between memory and one entry of the secret store. Failures of the store
 * end here: a check answers false, a load leaves the caller's cache alone and a save is dropped.
 */
#include "Auth/Entra/EntraPersistentCache.h"

#include "Auth/Entra/SecretStoreException.h"
#include "Foundation/Json.h"

namespace velmor {

EntraPersistentCache::EntraPersistentCache(std::shared_ptr<ISecretStore> store, QString key)
    : m_store(std::move(store))
    , m_key(std::move(key))
{
}

QCoro::Task<bool> EntraPersistentCache::VerifyAsync(std::stop_token stop)
{
    try {
        // A key with nothing stored still counts as usable, since only an exception means failure.
        co_await m_store->ReadAsync(m_key, stop);
        co_return true;
    } catch (const SecretStoreException&) {
        co_return false;
    }
}

QCoro::Task<void> EntraPersistentCache::ReloadAsync(EntraTokenCache* cache, std::stop_token stop)
{
    std::optional<QByteArray> stored;
    try {
        stored = co_await m_store->ReadAsync(m_key, stop);
    } catch (const SecretStoreException&) {
        co_return;
    }
    if (!stored)
        co_return;
    // The assignment happens only after parsing succeeds, so damaged content leaves the cache in
    // memory intact.
    try {
        *cache = EntraTokenCache::FromJson(*stored);
    } catch (const JsonException&) {
        // Damaged content is replaced at the next save.
    }
}

QCoro::Task<void> EntraPersistentCache::SaveAsync(QByteArray json, std::stop_token stop)
{
    try {
        co_await m_store->WriteAsync(m_key, std::move(json), stop);
    } catch (const SecretStoreException&) {
    }
}

} // namespace velmor
