#pragma once

#include "Auth/CommandLineTokenProvider.h"

namespace velmor {

// Takes the token of the GitHub CLI's login for the public GitHub service ("gh auth
// token"). Enterprise hosts and requests for an identity-platform resource never start
// the tool.
class GitHubCliProvider final : public CommandLineTokenProvider
{
public:
    static constexpr std::chrono::milliseconds DefaultTimeout = std::chrono::seconds(15);

    explicit GitHubCliProvider(std::shared_ptr<IProcessRunner> runner, std::chrono::milliseconds timeout = DefaultTimeout);

    QString Name() const override;
    QCoro::Task<std::optional<AccessToken>> TryGetAsync(CredentialRequest request, std::stop_token stop) override;
};

} // namespace velmor
