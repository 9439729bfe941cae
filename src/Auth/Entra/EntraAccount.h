#pragma once

#include "Foundation/RecordText.h"

#include <QString>

namespace velmor {

// An account the sign-in client holds tokens for.
struct EntraAccount
{
    // "uid.utid" of the token service's client information: stable across sign-ins.
    QString HomeAccountId;
    // The id token's "preferred_username", handed back as the sign-in page's login hint.
    QString Username;

    bool operator==(const EntraAccount&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("EntraAccount")).Add("HomeAccountId", HomeAccountId).Add("Username", Username).Text();
    }
};

} // namespace velmor
