/*
 * Turns the bytes of a token endpoint's answer into an EntraTokenAnswer or an exception. Parse and
 * Fail both start with ParseObject and pick out fields with TextMember, which give an empty
 * optional instead of throwing, so the decision that an answer is unusable falls in those two. An
 * access token is the one thing Parse insists on. A missing lifetime, refresh token or account
 * leaves that field at zero or none.
 */
#include "Auth/Entra/EntraTokenAnswer.h"

#include "Auth/Entra/EntraUiRequiredException.h"
#include "Auth/Jwt.h"
#include "Foundation/Json.h"

#include <algorithm>

namespace velmor {

namespace {

const QString UnexpectedAnswer = QStringLiteral("The token service returned an unexpected answer.");

std::optional<Json> ParseObject(const QByteArray& body)
{
    // The last argument turns exceptions off: malformed text yields a discarded value, which is
    // not an object and so takes the same exit as an array or a bare number.
    Json document = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (!document.is_object())
        return std::nullopt;
    return document;
}

// A member of another type counts as absent, so a null or a number under the name gives none.
std::optional<QString> TextMember(const Json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

// The longest life a token answer is believed: real ones speak of an hour or so, and a
// lifetime of 10^12 seconds or more would overflow the expiry's count of ticks.
constexpr std::int64_t LongestLifetimeSeconds = 365LL * 24 * 60 * 60;

// Negative lifetimes become 0 and long ones are cut to 31536000 seconds: 3600 stays 3600, -5 gives
// 0.
std::chrono::seconds Lifetime(std::int64_t seconds)
{
    return std::chrono::seconds(std::clamp<std::int64_t>(seconds, 0, LongestLifetimeSeconds));
}

// "expires_in" comes as a number, and from some endpoints as a string of digits.
std::chrono::seconds ExpiresInOf(const Json& object)
{
    const auto found = object.find("expires_in");
    if (found == object.end())
        return std::chrono::seconds(0);
    if (const std::optional<std::int64_t> number = TryJsonInt64(*found))
        return Lifetime(*number);
    // An unsigned number that gave no signed 64-bit value above is taken as the longest lifetime,
    // not as zero.
    if (found->is_number_unsigned())
        return Lifetime(LongestLifetimeSeconds);
    if (found->is_string()) {
        bool ok = false;
        const qint64 seconds = QString::fromStdString(found->get<std::string>()).toLongLong(&ok);
        if (ok)
            return Lifetime(seconds);
    }
    // No usable lifetime counts as zero seconds, so the token is still returned but with no life
    // promised.
    return std::chrono::seconds(0);
}

std::optional<Json> DecodedJson(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return std::nullopt;
    return ParseObject(*bytes);
}

// Both halves of the id must be present and not empty, since a partial one could not tell accounts
// apart. With uid "a" and utid "b" the home account id is "a.b".
std::optional<EntraAccount> AccountOf(const Json& answer)
{
    const std::optional<QString> clientInfo = TextMember(answer, "client_info");
    if (!clientInfo)
        return std::nullopt;
    const std::optional<Json> info = DecodedJson(Jwt::DecodeBase64Url(*clientInfo));
    if (!info)
        return std::nullopt;
    const std::optional<QString> uid = TextMember(*info, "uid");
    const std::optional<QString> utid = TextMember(*info, "utid");
    if (!uid || !utid || uid->isEmpty() || utid->isEmpty())
        return std::nullopt;
    EntraAccount account{*uid + QLatin1Char('.') + *utid, {}};
    // The id token only supplies the user name; without a readable one the account stands with an
    // empty name.
    if (const std::optional<QString> idToken = TextMember(answer, "id_token")) {
        if (const std::optional<Json> claims = DecodedJson(Jwt::Payload(*idToken)))
            account.Username = TextMember(*claims, "preferred_username").value_or(QString());
    }
    return account;
}

} // namespace

EntraTokenAnswer EntraTokenAnswer::Parse(const QByteArray& body)
{
    const std::optional<Json> answer = ParseObject(body);
    if (!answer)
        throw EntraException(UnexpectedAnswer);
    const std::optional<QString> accessToken = TextMember(*answer, "access_token");
    if (!accessToken || accessToken->isEmpty())
        throw EntraException(UnexpectedAnswer);
    return {*accessToken, ExpiresInOf(*answer), TextMember(*answer, "refresh_token"), AccountOf(*answer)};
}

void EntraTokenAnswer::Fail(int status, const QString& reason, const QByteArray& body)
{
    const std::optional<Json> answer = ParseObject(body);
    // A set error implies a parsed answer, which is why *answer can be read further down without
    // another check.
    const std::optional<QString> error = answer ? TextMember(*answer, "error") : std::nullopt;
    if (!error) {
        // Status 503 with the reason "Service Unavailable" reads "The token service answered 503
        // Service Unavailable."; without a reason the text ends after the number.
        QString text = QStringLiteral("The token service answered %1").arg(status);
        if (!reason.isEmpty())
            text += QLatin1Char(' ') + reason;
        throw EntraException(text + QLatin1Char('.'));
    }
    QString description = TextMember(*answer, "error_description").value_or(QString()).trimmed();
    if (description.isEmpty())
        description = QStringLiteral("The token service refused the request (%1).").arg(*error);
    // The match is exact and case-sensitive; a code outside this list ends in the plain
    // EntraException.
    static const QStringList uiRequired{QStringLiteral("invalid_grant"), QStringLiteral("interaction_required"),
                                        QStringLiteral("consent_required"), QStringLiteral("login_required")};
    if (uiRequired.contains(*error))
        throw EntraUiRequiredException(*error, description);
    throw EntraException(description);
}

} // namespace velmor
