#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace velmor {

// The process-wide set of GitHub Enterprise host names, filled from the settings. Host
// names compare ignoring case. `Set` publishes a fully built set with one atomic store, so
// readers on any thread see either the old set or the new one, never a half-built one.
class EnterpriseHosts
{
public:
    EnterpriseHosts();

    // Replaces the whole set: each name trimmed, empty ones dropped.
    void Set(const QStringList& hosts);
    bool Contains(const QString& host) const;

private:
    // Holds the names case-folded.
    std::atomic<std::shared_ptr<const QSet<QString>>> m_hosts;
};

} // namespace velmor
