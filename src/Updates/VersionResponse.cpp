/*
 * Reads the server's JSON answer into optional fields, tolerant of what is absent but strict about
 * types. One wrong member fails the whole parse, so a caller gets no half-filled answer.
 */
#include "Updates/VersionResponse.h"

#include "Foundation/Json.h"
#include "Foundation/JsonObjectReader.h"

namespace velmor {

namespace {

QUrl ReadUrl(const Json& value, const char* name)
{
    if (!value.is_string())
        FailJson(QStringLiteral("The member %1 must hold an address.").arg(QLatin1String(name)));
    // Strict mode refuses malformed text, where QUrl's default tolerant mode would try to repair
    // it.
    const QUrl url(QString::fromStdString(value.get<std::string>()), QUrl::StrictMode);
    if (!url.isValid())
        FailJson(QStringLiteral("The member %1 must hold a valid address.").arg(QLatin1String(name)));
    return url;
}

} // namespace

std::optional<VersionResponse> VersionResponse::Parse(const QByteArray& body)
{
    const Json json = ParseJson(body);
    if (json.is_null())
        return std::nullopt;
    const JsonObjectReader reader(json, "version answer");
    VersionResponse response;
    response.Version = reader.OptionalText("version");
    response.ReleasedAt = reader.OptionalTime("releasedAt");
    if (const Json* notes = reader.OptionalArray("notes")) {
        // Created before the loop, so an empty array gives an empty list and not an absent one.
        response.Notes.emplace();
        for (const Json& note : *notes) {
            if (!note.is_string())
                FailJson(QStringLiteral("The notes must be strings."));
            response.Notes->append(QString::fromStdString(note.get<std::string>()));
        }
    }
    // A null here counts as absent, while a null address inside downloads fails, since ReadUrl
    // takes only strings.
    if (const Json* member = reader.Member("releaseNotesUrl"); member && !member->is_null())
        response.ReleaseNotesUrl = ReadUrl(*member, "releaseNotesUrl");
    if (const Json* downloads = reader.OptionalObject("downloads")) {
        response.Downloads.emplace();
        for (const auto& [runtime, address] : downloads->items())
            (*response.Downloads)[QString::fromStdString(runtime)] = ReadUrl(address, "downloads");
    }
    return response;
}

} // namespace velmor
