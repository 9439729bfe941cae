#pragma once

#include "Foundation/TimePoint.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <map>
#include <optional>

namespace velmor {

// The downloads server's answer to a version request. Addresses may be relative here;
// the client keeps only absolute https ones.
struct VersionResponse
{
    std::optional<QString> Version;
    std::optional<TimePoint> ReleasedAt;
    std::optional<QStringList> Notes;
    std::optional<QUrl> ReleaseNotesUrl;
    // Runtime identifier (exact) → download address.
    std::optional<std::map<QString, QUrl>> Downloads;

    // None for the JSON null. Fails with JsonException for anything else that is not a
    // readable answer: not JSON, a member of the wrong type, a date that is not ISO 8601, an
    // address that is not a valid address.
    static std::optional<VersionResponse> Parse(const QByteArray& body);

    bool operator==(const VersionResponse&) const = default;
};

} // namespace velmor
