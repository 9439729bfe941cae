#pragma once

#include "Review/IAccountDirectory.h"

#include <QUrl>

namespace velmor {

class CredentialChain;
class HttpClientFactory;

// Who is signed in to Azure DevOps and which organisations that user belongs to, from the
// profile service: the profile, then the accounts of its member id. Nothing is cached;
// every discovery asks again, and either both answers arrive or the call fails.
class AzureDevOpsAccountDirectory final : public IAccountDirectory
{
public:
    // The profile service, which also answers for the accounts.
    static const QUrl ProfileRoot;

    AzureDevOpsAccountDirectory(HttpClientFactory& httpClientFactory, CredentialChain& credentials);

    QString ProviderId() const override;
    // Signed in as the e-mail address, else the display name, else the member id; the
    // organisations sorted ignoring case (the service's order among equals, duplicates
    // kept), each on the cloud host without projects.
    QCoro::Task<AccountDiscovery> DiscoverAsync(SignInPrompts prompts, std::stop_token stop) override;

private:
    HttpClientFactory& m_httpClientFactory;
    CredentialChain& m_credentials;
};

} // namespace velmor
