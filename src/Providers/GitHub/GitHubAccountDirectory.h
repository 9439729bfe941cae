#pragma once

#include "Review/IAccountDirectory.h"

namespace velmor {

class CredentialChain;
class HttpClientFactory;
class TimeProvider;

// Who is signed in to the public GitHub service and which accounts that user can follow
// there: their own, then their organisations. Enterprise hosts are not searched.
class GitHubAccountDirectory final : public IAccountDirectory
{
public:
    GitHubAccountDirectory(HttpClientFactory& httpClientFactory, CredentialChain& credentials, TimeProvider& time);

    QString ProviderId() const override;
    // The user's login first, then the organisations' logins sorted ignoring case, each
    // listed once (ignoring case), at most ten pages of organisations.
    QCoro::Task<AccountDiscovery> DiscoverAsync(SignInPrompts prompts, std::stop_token stop) override;

private:
    HttpClientFactory& m_httpClientFactory;
    CredentialChain& m_credentials;
    TimeProvider& m_time;
};

} // namespace velmor
