#pragma once

#include "Foundation/TimePoint.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmor {

// One stored crash report: the stored file and the request body are the same compact
// JSON document. Members read from a file may be missing (none).
struct CrashReport
{
    // 32 lower-case hexadecimal digits.
    std::optional<QString> Id;
    std::optional<TimePoint> OccurredAt;
    std::optional<QString> AppVersion;
    std::optional<QString> Runtime;
    std::optional<QString> OperatingSystem;
    std::optional<QString> ExceptionType;
    std::optional<QString> Message;
    std::optional<QString> Details;

    // Compact JSON, keys in member order, missing members as null.
    QByteArray ToJson() const;
    // None for anything but a JSON object whose known members have the right types.
    static std::optional<CrashReport> FromJson(const QByteArray& bytes);

    QString ToString() const;
    bool operator==(const CrashReport&) const = default;
};

} // namespace velmor
