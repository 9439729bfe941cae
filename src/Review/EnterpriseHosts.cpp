/*
 * Keeps the host set immutable once published, so lookups need no lock.
 */
#include "Review/EnterpriseHosts.h"

namespace velmor {

// Starts with an empty set rather than null, so Contains can dereference before the first Set.
EnterpriseHosts::EnterpriseHosts()
    : m_hosts(std::make_shared<const QSet<QString>>())
{
}

void EnterpriseHosts::Set(const QStringList& hosts)
{
    auto set = std::make_shared<QSet<QString>>();
    for (const QString& host : hosts) {
        const QString trimmed = host.trimmed();
        if (!trimmed.isEmpty())
            set->insert(trimmed.toCaseFolded());
    }
    m_hosts.store(std::move(set));
}

bool EnterpriseHosts::Contains(const QString& host) const
{
    // The loaded pointer keeps this set alive during the lookup, even if Set replaces it
    // meanwhile.
    return m_hosts.load()->contains(host.toCaseFolded());
}

} // namespace velmor
