#pragma once

#include "Foundation/RecordText.h"

#include <optional>

namespace velmor {

// The "Authentication" section of the configuration file.
struct AuthenticationSettings
{
    // The client id of the program's identity-platform registration, used for interactive
    // sign-in; the build's own by default (none when the build has none).
    std::optional<QString> EntraClientId;

    static AuthenticationSettings Default();

    bool operator==(const AuthenticationSettings&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AuthenticationSettings")).Add("EntraClientId", EntraClientId).Text();
    }
};

} // namespace velmor
