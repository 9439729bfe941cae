#pragma once

#include "Review/AccountDiscovery.h"
#include "Review/SignInPrompts.h"

#include <QCoroTask>

#include <stop_token>

namespace velmor {

// Finds the signed-in user and the accounts one provider can reach. One per provider,
// picked by `ProviderId` (ordinal).
class IAccountDirectory
{
public:
    virtual ~IAccountDirectory() = default;

    virtual QString ProviderId() const = 0;
    virtual QCoro::Task<AccountDiscovery> DiscoverAsync(SignInPrompts prompts, std::stop_token stop) = 0;
};

} // namespace velmor
