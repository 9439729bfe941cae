#pragma once

#include "Review/IAccountSession.h"

#include <QUrl>

#include <memory>

namespace velmor {

class CredentialChain;

// Signs an account out of the credential chain: every cached token of its host goes, and
// each provider forgets what it keeps for the account's address.
class CredentialAccountSession final : public IAccountSession
{
public:
    explicit CredentialAccountSession(std::shared_ptr<CredentialChain> chain);

    QCoro::Task<void> SignOutAsync(ProviderAccount account, std::stop_token stop) override;

    // "https://" + host + "/" + the organisation escaped as URI data.
    static QUrl RemoteOf(const ProviderAccount& account);

private:
    std::shared_ptr<CredentialChain> m_chain;
};

} // namespace velmor
