/*
 * Converts a crash report to compact JSON and back, and to a text that names each member. Writer
 * and reader share the same key names but no common table, so a key changed in only one of them no
 * longer carries its value across. CrashReporter uses the pair for its stored files and for the
 * request body.
 */
#include "Diagnostics/CrashReport.h"

#include "Foundation/Json.h"
#include "Foundation/JsonObjectReader.h"
#include "Foundation/RecordText.h"

namespace velmor {

QByteArray CrashReport::ToJson() const
{
    Json json = Json::object();
    json["id"] = JsonOptionalText(Id);
    json["occurredAt"] = JsonOptionalTime(OccurredAt);
    json["appVersion"] = JsonOptionalText(AppVersion);
    json["runtime"] = JsonOptionalText(Runtime);
    json["operatingSystem"] = JsonOptionalText(OperatingSystem);
    json["exceptionType"] = JsonOptionalText(ExceptionType);
    json["message"] = JsonOptionalText(Message);
    json["details"] = JsonOptionalText(Details);
    const std::string text = json.dump(-1, ' ', /*ensure_ascii=*/false);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<CrashReport> CrashReport::FromJson(const QByteArray& bytes)
{
    // Parsing and member reading share one try, so malformed text and a member of the wrong type
    // both end as none, which CrashReporter::ReadStored answers by deleting the file.
    try {
        const Json json = ParseJson(bytes);
        const JsonObjectReader reader(json, "crash report");
        CrashReport report;
        report.Id = reader.OptionalText("id");
        report.OccurredAt = reader.OptionalTime("occurredAt");
        report.AppVersion = reader.OptionalText("appVersion");
        report.Runtime = reader.OptionalText("runtime");
        report.OperatingSystem = reader.OptionalText("operatingSystem");
        report.ExceptionType = reader.OptionalText("exceptionType");
        report.Message = reader.OptionalText("message");
        report.Details = reader.OptionalText("details");
        return report;
    } catch (const JsonException&) {
        return std::nullopt;
    }
}

QString CrashReport::ToString() const
{
    return RecordText(QStringLiteral("CrashReport"))
        .Add("Id", Id)
        .Add("OccurredAt", OccurredAt)
        .Add("AppVersion", AppVersion)
        .Add("Runtime", Runtime)
        .Add("OperatingSystem", OperatingSystem)
        .Add("ExceptionType", ExceptionType)
        .Add("Message", Message)
        .Add("Details", Details)
        .Text();
}

} // namespace velmor
