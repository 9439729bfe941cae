/*
 * Maps the host to the fake server's port, which is already known because that member listens once
 * constructed, and registers each named client on the one factory before creating it.
 */
#include "fakehttp/MakerServerBench.h"

#include "Diagnostics/MakerServer.h"

namespace velmor::test {

MakerServerBench::MakerServerBench(TimeProvider& time)
{
    HostRedirect redirect;
    redirect.AddHost(QString::fromLatin1(Host), m_server.Port());
    m_factory = std::make_unique<HttpClientFactory>(time, redirect);
}

HttpClient MakerServerBench::Client(const QString& name, const QString& base, const QString& appVersion)
{
    MakerServer::RegisterClient(*m_factory, name, QUrl(base), appVersion);
    return m_factory->CreateClient(name);
}

} // namespace velmor::test
