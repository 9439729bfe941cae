#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>
#include <stop_token>

namespace velmor {

// Secrets kept for the user outside any file of ours: the desktop's keyring in the
// program, a memory double in tests. A store that cannot be used at all (no keyring
// service, access refused) fails with SecretStoreException.
class ISecretStore
{
public:
    virtual ~ISecretStore() = default;

    // The secret under `key`; none when there is none.
    virtual QCoro::Task<std::optional<QByteArray>> ReadAsync(QString key, std::stop_token stop) = 0;
    virtual QCoro::Task<void> WriteAsync(QString key, QByteArray secret, std::stop_token stop) = 0;
};

} // namespace velmor
