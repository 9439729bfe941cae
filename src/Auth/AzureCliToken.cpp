/*
 * Reads the Azure CLI's JSON answer without throwing on malformed text. FromJson checks the types
 * of two members and leaves the number rules to ReadWholeNumber, which tells an absent value
 * (none) from a wrong one (none, with the flag set).
 */
#include "Auth/AzureCliToken.h"

#include "Foundation/Json.h"

#include <QRegularExpression>

namespace velmor {

namespace {

// A whole number as JSON writes it, or the text of one; anything else (a fraction, a
// number too large for 64 bits, other text) is a wrong type.
std::optional<qint64> ReadWholeNumber(const Json& value, bool& wrongType)
{
    if (value.is_null())
        return std::nullopt;
    // Comes before the signed case because the JSON library counts unsigned numbers as integers
    // too. A value above 9223372036854775807 would otherwise wrap; here it falls through to the
    // wrong type.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return static_cast<qint64>(number);
    } else if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    } else if (value.is_string()) {
        static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
        const QString text = QString::fromStdString(value.get<std::string>());
        bool fits = false;
        const qint64 number = text.toLongLong(&fits);
        // The pattern is stricter than toLongLong, which also takes "+5" or " 5"; the conversion
        // in turn refuses digits that overflow 64 bits.
        if (digits.match(text).hasMatch() && fits)
            return number;
    }
    wrongType = true;
    return std::nullopt;
}

} // namespace

std::optional<AzureCliToken> AzureCliToken::FromJson(const QByteArray& json)
{
    // With exceptions turned off, a syntax error gives a discarded value, which the object check
    // then refuses.
    const Json document = Json::parse(json.constBegin(), json.constEnd(), nullptr, false);
    if (!document.is_object())
        return std::nullopt;
    AzureCliToken token;
    if (const auto found = document.find("accessToken"); found != document.end()) {
        if (found->is_string())
            token.AccessToken = QString::fromStdString(found->get<std::string>());
        else if (!found->is_null())
            return std::nullopt;
    }
    if (const auto found = document.find("expires_on"); found != document.end()) {
        bool wrongType = false;
        token.ExpiresOnUnix = ReadWholeNumber(*found, wrongType);
        if (wrongType)
            return std::nullopt;
    }
    return token;
}

} // namespace velmor
