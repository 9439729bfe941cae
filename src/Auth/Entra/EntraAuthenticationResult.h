#pragma once

#include "Auth/Entra/EntraAccount.h"
#include "Foundation/TimePoint.h"

namespace velmor {

// An access token the client acquired, with the account it belongs to. Deliberately no
// text form: the token must never reach a log.
struct EntraAuthenticationResult
{
    QString AccessToken;
    TimePoint ExpiresOn;
    EntraAccount Account;
};

} // namespace velmor
