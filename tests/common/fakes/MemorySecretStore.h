#pragma once

#include "Auth/Entra/ISecretStore.h"

#include <map>

namespace velmor::test {

// A secret store in memory. Made unavailable, every call fails as a missing keyring does.
class MemorySecretStore final : public ISecretStore
{
public:
    explicit MemorySecretStore(bool available = true) : m_available(available) {}

    QCoro::Task<std::optional<QByteArray>> ReadAsync(QString key, std::stop_token stop) override;
    QCoro::Task<void> WriteAsync(QString key, QByteArray secret, std::stop_token stop) override;

    std::optional<QByteArray> Secret(const QString& key) const;
    int Reads() const { return m_reads; }
    int Writes() const { return m_writes; }

private:
    bool m_available;
    std::map<QString, QByteArray> m_secrets;
    int m_reads = 0;
    int m_writes = 0;
};

} // namespace velmor::test
