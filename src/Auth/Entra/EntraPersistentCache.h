#pragma once

#include "Auth/Entra/EntraTokenCache.h"
#include "Auth/Entra/ISecretStore.h"

#include <memory>

namespace velmor {

// Keeps the client's token cache as one secret of a secret store, so that a later run
// (or another process) signs in silently. Everything here is best effort: a store that
// fails leaves the tokens in memory for the process only, without a word.
class EntraPersistentCache
{
public:
    static inline const QString DefaultKey = QStringLiteral("msal-cache");

    EntraPersistentCache(std::shared_ptr<ISecretStore> store, QString key = DefaultKey);

    // Whether the store can be used at all: one read that does not fail.
    QCoro::Task<bool> VerifyAsync(std::stop_token stop);

    // Replaces `cache` with the stored one, when there is one that reads.
    QCoro::Task<void> ReloadAsync(EntraTokenCache* cache, std::stop_token stop);
    QCoro::Task<void> SaveAsync(QByteArray json, std::stop_token stop);

private:
    std::shared_ptr<ISecretStore> m_store;
    QString m_key;
};

} // namespace velmor
