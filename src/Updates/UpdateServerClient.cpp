/*
 * Asks the server for a channel's latest version and turns the answer into a release. A check
 * builds the request path, fetches the body and then converts it; failed requests, unsuccessful
 * statuses, unreadable answers and missing versions become an UpdateCheckException on the way.
 * Addresses are filtered last, so a release with a refused address is still returned, only without
 * that address.
 */
#include "Updates/UpdateServerClient.h"

#include "Foundation/EnumNames.h"
#include "Foundation/Json.h"
#include "Http/HttpRequestException.h"
#include "Updates/UpdateCheckException.h"
#include "Updates/VersionResponse.h"

namespace velmor {

namespace {

std::optional<QUrl> HttpsOnly(const std::optional<QUrl>& url)
{
    if (url && !url->isRelative() && url->scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return url;
    return std::nullopt;
}

} // namespace

UpdateServerClient::UpdateServerClient(HttpClient client, QString runtime)
    : m_client(std::move(client))
    , m_runtime(std::move(runtime))
{
}

QString UpdateServerClient::RequestPath(UpdateChannel channel)
{
    QString path = QStringLiteral("version?api-version=2026-11-01");
    if (channel != UpdateChannel::Stable)
        path += QStringLiteral("&channel=") + EnumName(channel).toLower();
    return path;
}

QCoro::Task<UpdateRelease> UpdateServerClient::GetLatestAsync(UpdateChannel channel, std::stop_token token)
{
    // The conversion after this await reads a member, so the client object must outlive the task.
    const QByteArray body = co_await FetchAsync(m_client, RequestPath(channel), token);
    co_return ToRelease(body);
}

// Static and with arguments by value: the coroutine keeps its own client and path while it is
// suspended.
QCoro::Task<QByteArray> UpdateServerClient::FetchAsync(HttpClient client, QString path, std::stop_token token)
{
    HttpRequest request;
    request.Url = std::move(path);
    // Declared outside the try because the status and body are read after it.
    std::optional<HttpResponse> response;
    try {
        // Only HttpRequestException is translated, so other exceptions reach the caller unchanged.
        response.emplace(co_await client.SendAsync(std::move(request), HttpCompletionOption::ResponseContentRead, token));
    } catch (const HttpRequestException& failure) {
        if (failure.Kind() == HttpFailureKind::TimedOut)
            throw UpdateCheckException(QStringLiteral("The downloads server did not answer in time."), std::current_exception());
        throw UpdateCheckException(QStringLiteral("The downloads server could not be reached: ") + failure.Message(),
                                   std::current_exception());
    }
    if (!response->IsSuccessStatusCode())
        throw UpdateCheckException(
            QStringLiteral("The downloads server answered %1 %2.").arg(response->StatusCode()).arg(response->ReasonPhrase()));
    // The body is already in: ResponseContentRead applied the exchange's limits to it.
    co_return co_await response->ReadBodyAsync(token);
}

UpdateRelease UpdateServerClient::ToRelease(const QByteArray& body) const
{
    std::optional<VersionResponse> answer;
    try {
        answer = VersionResponse::Parse(body);
    } catch (const JsonException&) {
        throw UpdateCheckException(QStringLiteral("The downloads server's answer could not be read."), std::current_exception());
    }
    // A JSON null, an absent version and text that does not parse as a version all end in the same
    // failure.
    const std::optional<ReleaseVersion> version =
        answer && answer->Version ? ReleaseVersion::TryParse(*answer->Version) : std::nullopt;
    if (!version)
        throw UpdateCheckException(QStringLiteral("The downloads server answered without a version."));
    // The runtime must match a key exactly; without a match the release has no download address,
    // which is not a failure.
    std::optional<QUrl> download;
    if (answer->Downloads)
        if (const auto found = answer->Downloads->find(m_runtime); found != answer->Downloads->end())
            download = found->second;
    UpdateRelease release{*version};
    release.ReleasedAt = answer->ReleasedAt;
    // Without notes in the answer the release keeps the shared empty list.
    if (answer->Notes)
        release.Notes = std::make_shared<const QStringList>(*answer->Notes);
    release.DownloadUrl = HttpsOnly(download);
    release.ReleaseNotesUrl = HttpsOnly(answer->ReleaseNotesUrl);
    return release;
}

} // namespace velmor
