#pragma once

#include "Foundation/RecordText.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmor {

// The Azure CLI's answer to "account get-access-token".
struct AzureCliToken
{
    QString AccessToken; // "accessToken"
    std::optional<qint64> ExpiresOnUnix; // "expires_on": seconds since 1970, a number or a text of one

    // Reads the answer by exactly those member names, ignoring the others; none when it is
    // not a JSON object or a member has the wrong type.
    static std::optional<AzureCliToken> FromJson(const QByteArray& json);

    bool operator==(const AzureCliToken&) const = default;

    // Never shows the token.
    QString ToString() const
    {
        return RecordText(QStringLiteral("AzureCliToken"))
            .Add("AccessToken", AccessToken.isEmpty() ? QString() : QStringLiteral("(hidden)"))
            .Add("ExpiresOnUnix", ExpiresOnUnix)
            .Text();
    }
};

} // namespace velmor
