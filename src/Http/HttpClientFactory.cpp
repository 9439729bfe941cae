/*
 * Builds one `Shared` record for the whole factory and one `Named` record per client name. Clients
 * hold shared pointers to both, so registering a name again affects only clients created
 * afterwards; those already handed out keep the old options and pipeline.
 */
#include "Http/HttpClientFactory.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/InvalidOperationException.h"
#include "Foundation/TimeProvider.h"
#include "Http/HttpTransport.h"
#include "Http/ResiliencePipeline.h"

#include <QRandomGenerator>

namespace velmor {

HttpClientFactory::HttpClientFactory(TimeProvider& time, std::optional<HostRedirect> redirect, std::function<double()> random)
    : m_shared(std::make_shared<HttpClient::Shared>())
    , m_random(random ? std::move(random) : [] { return QRandomGenerator::global()->generateDouble(); })
{
    // Only the address is kept, so the time provider must outlive the factory and its clients.
    m_shared->Time = &time;
    m_shared->Transport = std::make_shared<HttpTransport>(std::move(redirect));
}

HttpClientFactory::~HttpClientFactory() = default;

void HttpClientFactory::AddClient(const QString& name, HttpClientOptions options)
{
    auto named = std::make_shared<HttpClient::Named>();
    named->Name = name;
    if (options.Resilience) {
        const QStringList problems = options.Resilience->Validate();
        // Both checks throw before the map is touched, so a failed registration leaves an earlier
        // client of that name in place.
        if (!problems.isEmpty())
            throw ArgumentException(problems.join(QLatin1Char(' ')), QStringLiteral("options"));
        // A new pipeline is made at each registration, so limiter and breaker state does not pass
        // to a replacement.
        named->Pipeline = std::make_shared<ResiliencePipeline>(*options.Resilience, *m_shared->Time, m_random);
    }
    options.DefaultHeaders.Validate();
    named->Options = std::move(options);
    m_clients[name] = std::move(named);
}

const std::shared_ptr<const HttpClient::Named>& HttpClientFactory::Find(const QString& name) const
{
    const auto found = m_clients.find(name);
    if (found == m_clients.end())
        throw InvalidOperationException(QStringLiteral("No HTTP client named '%1' is registered.").arg(name));
    return found->second;
}

HttpClient HttpClientFactory::CreateClient(const QString& name) const
{
    return HttpClient(m_shared, Find(name));
}

bool HttpClientFactory::HasClient(const QString& name) const
{
    return m_clients.contains(name);
}

QStringList HttpClientFactory::Names() const
{
    QStringList names;
    // The map iterates in key order, which makes the list sorted.
    for (const auto& [name, named] : m_clients)
        names << name;
    return names;
}

const HttpClientOptions& HttpClientFactory::Options(const QString& name) const
{
    return Find(name)->Options;
}

} // namespace velmor
