#pragma once

#include "Auth/Entra/EntraAccount.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace velmor {

// The token endpoint's answer to a code or refresh-token grant.
struct EntraTokenAnswer
{
    QString AccessToken;
    std::chrono::seconds ExpiresIn{0};
    std::optional<QString> RefreshToken;
    // From "client_info" ("uid.utid") and the id token's "preferred_username"; none when
    // the answer carries no client information.
    std::optional<EntraAccount> Account;

    // The answer of a 200. A body that is not a JSON object, or lacks "access_token", fails
    // with EntraException.
    static EntraTokenAnswer Parse(const QByteArray& body);

    // The failure an error answer stands for: EntraUiRequiredException for the errors that
    // only the user can mend ("invalid_grant", "interaction_required", "consent_required",
    // "login_required"), else EntraException with the "error_description".
    [[noreturn]] static void Fail(int status, const QString& reason, const QByteArray& body);
};

} // namespace velmor
