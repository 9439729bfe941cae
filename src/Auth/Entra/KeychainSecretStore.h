#pragma once

#include "Auth/Entra/ISecretStore.h"

namespace velmor {

// The desktop's keyring through QtKeychain (the Secret Service on Linux). The insecure
// fallback (a plain settings file) stays off: a token must never land in a file.
class KeychainSecretStore final : public ISecretStore
{
public:
    static inline const QString DefaultService = QStringLiteral("Orbesk Velmor");

    explicit KeychainSecretStore(QString service = DefaultService);

    QCoro::Task<std::optional<QByteArray>> ReadAsync(QString key, std::stop_token stop) override;
    QCoro::Task<void> WriteAsync(QString key, QByteArray secret, std::stop_token stop) override;

private:
    QString m_service;
};

} // namespace velmor
