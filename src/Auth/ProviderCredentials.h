#pragma once

#include "Auth/AccessToken.h"
#include "Auth/CredentialRequest.h"

#include <QCoroTask>

#include <optional>
#include <stop_token>

namespace velmor {

class CredentialChain;

// What the hosting-service clients ask of the credential chain, with a credential
// source's failure (`CredentialException`) turned into the provider failure of kind
// `CredentialFailure` with the source's own sentence, so that nothing but a provider
// failure or the caller's cancellation leaves a client.
class ProviderCredentials
{
public:
    // A fresh token for the request, or none when no source has one.
    static QCoro::Task<std::optional<AccessToken>> GetAsync(CredentialChain* chain, CredentialRequest request, std::stop_token stop);
    // The service refused `token`: the chain forgets it and tells its source.
    static QCoro::Task<void> RejectAsync(CredentialChain* chain, CredentialRequest request, AccessToken token, std::stop_token stop);
};

} // namespace velmor
