/*
 * Reads a token's expiry from its middle part. ExpiresOn gets the bytes through Payload, which
 * tests the shape with Looks before decoding, then parses them and checks the range of "exp". A
 * step that fails gives none, so an opaque token simply has no known expiry.
 */
#include "Auth/Jwt.h"

#include "Foundation/Json.h"

#include <QByteArray>

namespace velmor {

namespace {

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z in seconds since 1970.
constexpr qint64 EarliestSeconds = -62'135'596'800;
constexpr qint64 LatestSeconds = 253'402'300'799;

} // namespace

// Padding is optional; a letter outside the URL alphabet (toLatin1 turns one outside
// Latin-1 into "?") fails the whole text.
std::optional<QByteArray> Jwt::DecodeBase64Url(const QString& text)
{
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

std::optional<QByteArray> Jwt::Payload(const QString& text)
{
    if (!Looks(text))
        return std::nullopt;
    return DecodeBase64Url(text.section(QLatin1Char('.'), 1, 1));
}

bool Jwt::Looks(const QString& text)
{
    return text.size() >= 3 && text.startsWith(QLatin1String("eyJ")) && text.count(QLatin1Char('.')) == 2;
}

std::optional<TimePoint> Jwt::FromUnixSeconds(qint64 seconds)
{
    if (seconds < EarliestSeconds || seconds > LatestSeconds)
        return std::nullopt;
    return TimePoint::FromUnixSeconds(seconds);
}

std::optional<TimePoint> Jwt::ExpiresOn(const QString& text)
{
    const std::optional<QByteArray> bytes = Payload(text);
    if (!bytes)
        return std::nullopt;
    // The last argument turns parse exceptions off; malformed text gives a discarded value, which
    // the object test below rejects.
    const Json document = Json::parse(bytes->constBegin(), bytes->constEnd(), nullptr, false);
    if (!document.is_object())
        return std::nullopt;
    const auto exp = document.find("exp");
    if (exp == document.end())
        return std::nullopt;
    if (exp->is_number_unsigned()) {
        const auto value = exp->get<std::uint64_t>();
        // Compared before the cast: 18446744073709551615 would become -1 and pass as one second
        // before 1970.
        if (value > static_cast<std::uint64_t>(LatestSeconds))
            return std::nullopt;
        return FromUnixSeconds(static_cast<qint64>(value));
    }
    // Negative integers come here; a fraction such as 1.5 or a quoted number falls through to
    // none.
    if (exp->is_number_integer())
        return FromUnixSeconds(exp->get<std::int64_t>());
    return std::nullopt;
}

} // namespace velmor
