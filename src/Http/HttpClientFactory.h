#pragma once

#include "Http/HostRedirect.h"
#include "Http/HttpClient.h"
#include "Http/HttpClientOptions.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velmor {

class TimeProvider;

// Makes the named clients. It holds one network access manager (used on the thread that
// made the factory, the event-loop thread) and, per client name, the options and the
// resilience pipeline's limiter and breaker, which every client of that name shares.
class HttpClientFactory
{
public:
    // `redirect` sends chosen origins to loopback servers (tests and the probe only);
    // `random` gives numbers in [0, 1) for the retry jitter (the default: a system source).
    explicit HttpClientFactory(TimeProvider& time, std::optional<HostRedirect> redirect = std::nullopt,
                               std::function<double()> random = {});
    ~HttpClientFactory();
    HttpClientFactory(const HttpClientFactory&) = delete;
    HttpClientFactory& operator=(const HttpClientFactory&) = delete;

    // Registers (or replaces) the client `name`. Fails with ArgumentException, naming
    // every broken rule, when the resilience options are unsound.
    void AddClient(const QString& name, HttpClientOptions options);

    // A client of a registered name; fails with InvalidOperationException for any other.
    HttpClient CreateClient(const QString& name) const;

    bool HasClient(const QString& name) const;
    // The registered names, sorted.
    QStringList Names() const;
    // The options of a registered name; fails with InvalidOperationException for any other.
    const HttpClientOptions& Options(const QString& name) const;

    TimeProvider& Time() const { return *m_shared->Time; }

private:
    const std::shared_ptr<const HttpClient::Named>& Find(const QString& name) const;

    std::shared_ptr<HttpClient::Shared> m_shared;
    std::function<double()> m_random;
    std::map<QString, std::shared_ptr<const HttpClient::Named>> m_clients;
};

} // namespace velmor
