#pragma once

#include "Foundation/RecordText.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace velmor {

// What a hosting-service client asks the credential chain for.
struct CredentialRequest
{
    QUrl Remote; // absolute: a host's root, or an organisation's address
    std::optional<QString> EntraResource; // the identity-platform resource the token must be for
    bool AllowInteractive = false; // a provider may show a sign-in window or prompt
    bool ChooseAccount = false; // let the user pick the account (only with AllowInteractive)

    bool operator==(const CredentialRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("CredentialRequest"))
            .Add("Remote", Remote.toString(QUrl::FullyEncoded))
            .Add("EntraResource", EntraResource)
            .Add("AllowInteractive", AllowInteractive)
            .Add("ChooseAccount", ChooseAccount)
            .Text();
    }
};

} // namespace velmor
