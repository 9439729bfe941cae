#pragma once

#include "Review/ProviderAccount.h"

#include <QCoroTask>

#include <stop_token>

namespace velmor {

// Signs out of an account: drops the credentials that the credential chain holds for it.
class IAccountSession
{
public:
    virtual ~IAccountSession() = default;

    virtual QCoro::Task<void> SignOutAsync(ProviderAccount account, std::stop_token stop) = 0;
};

} // namespace velmor
