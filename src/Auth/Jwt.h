#pragma once

#include "Foundation/TimePoint.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmor {

// Recognises tokens in JSON Web Token form and reads their expiry. The signature is not
// checked: the expiry only decides how long a token is kept, never whether it is trusted.
class Jwt
{
public:
    // At least 3 characters, beginning with "eyJ" and holding exactly two ".".
    static bool Looks(const QString& text);

    // The payload's "exp" (whole seconds since 1970, a JSON integer, within the years 1
    // to 9999), or none when the token does not look like one or its payload is not
    // Base64url-encoded JSON with such a member.
    static std::optional<TimePoint> ExpiresOn(const QString& text);

    // The decoded payload (the second part) of a token of that shape; none otherwise.
    static std::optional<QByteArray> Payload(const QString& text);

    // Base64url with optional padding; none for text outside that alphabet.
    static std::optional<QByteArray> DecodeBase64Url(const QString& text);

    // The moment `seconds` after 1970-01-01 UTC, or none outside the years 1 to 9999.
    static std::optional<TimePoint> FromUnixSeconds(qint64 seconds);
};

} // namespace velmor
