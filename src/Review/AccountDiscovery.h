#pragma once

#include "Review/ProviderAccount.h"

#include <vector>

namespace velmor {

// Who is signed in to a service and which accounts that user can reach.
struct AccountDiscovery
{
    QString SignedInAs; // the user's name as the service shows it
    std::vector<ProviderAccount> Accounts;

    bool operator==(const AccountDiscovery&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AccountDiscovery")).Add("SignedInAs", SignedInAs).Add("Accounts", Accounts).Text();
    }
};

} // namespace velmor
