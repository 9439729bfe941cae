#pragma once

#include "Http/HttpClient.h"
#include "Updates/IUpdateService.h"

namespace velmor {

// The update check over the downloads server's version endpoint. Keeps no state between
// calls; calls may overlap.
class UpdateServerClient : public IUpdateService
{
public:
    // `client` is the "downloads-server" client; `runtime` picks the download.
    UpdateServerClient(HttpClient client, QString runtime);

    QCoro::Task<UpdateRelease> GetLatestAsync(UpdateChannel channel, std::stop_token token) override;

    // "version?api-version=2026-11-01", with "&channel=beta" for channels but Stable.
    static QString RequestPath(UpdateChannel channel);

private:
    static QCoro::Task<QByteArray> FetchAsync(HttpClient client, QString path, std::stop_token token);
    UpdateRelease ToRelease(const QByteArray& body) const;

    HttpClient m_client;
    QString m_runtime;
};

} // namespace velmor
