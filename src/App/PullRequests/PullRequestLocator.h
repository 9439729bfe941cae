#pragma once

#include "App/PullRequests/HostedRemote.h"
#include "App/PullRequests/LocatedPullRequest.h"
#include "App/PullRequests/PullRequestTarget.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmor {

class GitRepository;

// Finds which provider serves a clone's pull request and through which remote. Providers
// are asked in registration order and the first that recognises a remote or an address
// wins. The locator holds only its provider list, so any number of calls may run at once.
class PullRequestLocator
{
public:
    explicit PullRequestLocator(std::vector<std::shared_ptr<IPullRequestProvider>> providers);

    const std::vector<std::shared_ptr<IPullRequestProvider>>& Providers() const { return m_providers; }

    // The first provider whose id is `id` (ordinal), or none.
    std::shared_ptr<IPullRequestProvider> Provider(const QString& id) const;
    std::optional<ProviderAccount> MatchAccount(const QUrl& url) const;
    std::optional<PullRequestRef> ParsePullRequestUrl(const QUrl& url) const;

    // The clone's remotes that a provider recognises, in the clone's remote order.
    QCoro::Task<std::vector<HostedRemote>> FindHostedRemotesAsync(std::shared_ptr<GitRepository> repository,
                                                                  std::stop_token stop) const;

    // Fails with PullRequestProviderException kind NotFound when the target cannot be
    // matched with the clone; git and provider failures pass through.
    QCoro::Task<LocatedPullRequest> LocateAsync(std::shared_ptr<GitRepository> repository, PullRequestTarget target,
                                                SignInPrompts prompts, std::stop_token stop) const;

    // Same provider (ordinal) and the same organisation, project and name ignoring case;
    // web addresses do not count.
    static bool SameRepository(const RepositoryRef& a, const RepositoryRef& b);

private:
    std::vector<std::shared_ptr<IPullRequestProvider>> m_providers;
};

} // namespace velmor
