#pragma once

#include "Auth/CommandLineTokenProvider.h"

namespace velmor {

// Takes a token for an identity-platform resource (Azure DevOps) from the Azure CLI's
// login ("az account get-access-token"). Requests without a resource never start the
// tool.
class AzureCliProvider final : public CommandLineTokenProvider
{
public:
    static constexpr std::chrono::milliseconds DefaultTimeout = std::chrono::seconds(30);

    explicit AzureCliProvider(std::shared_ptr<IProcessRunner> runner, std::chrono::milliseconds timeout = DefaultTimeout);

    QString Name() const override;
    QCoro::Task<std::optional<AccessToken>> TryGetAsync(CredentialRequest request, std::stop_token stop) override;

    // The token the tool's JSON answer describes, issued by `source`; none for an answer
    // that is not usable (not JSON, wrong member types, no token, an expiry outside the
    // years 1 to 9999). Without "expires_on" the expiry is the token's own "exp", if any.
    static std::optional<AccessToken> Parse(const QByteArray& output, const QString& source);
};

} // namespace velmor
