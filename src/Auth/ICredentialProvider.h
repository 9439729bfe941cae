#pragma once

#include "Auth/AccessToken.h"
#include "Auth/CredentialRequest.h"

#include <QCoroTask>

#include <optional>
#include <stop_token>

namespace velmor {

// One source of access tokens in the credential chain. A provider that has no token for a
// request, or cannot serve it at all (another host, no resource, its tool missing),
// answers none; failures are for what the user must be told.
class ICredentialProvider
{
public:
    virtual ~ICredentialProvider() = default;

    // The display name, also the Source of the tokens it issues.
    virtual QString Name() const = 0;

    virtual QCoro::Task<std::optional<AccessToken>> TryGetAsync(CredentialRequest request, std::stop_token stop) = 0;

    // A service refused `token`, which this provider issued for `request`.
    virtual QCoro::Task<void> RejectAsync(CredentialRequest request, AccessToken token, std::stop_token stop) = 0;

    // Forget what the provider stores for the remote.
    virtual QCoro::Task<void> SignOutAsync(QUrl remote, std::stop_token stop) = 0;
};

} // namespace velmor
