/*
 * Matches a clone's remotes, and the pull request a user asked for, with the providers it was
 * given. LocateAsync first collects the hosted remotes, then settles the target by URL, by number
 * or by the current branch, in that order. A URL may match any hosted remote, while a number or a
 * branch is looked up through the first one only. Each target that cannot be matched ends in
 * NotFound, which throws.
 */
#include "App/PullRequests/PullRequestLocator.h"

#include "Git/GitRepository.h"

namespace velmor {
namespace {

[[noreturn]] void NotFound(const QString& message)
{
    throw PullRequestProviderException(PullRequestProviderErrorKind::NotFound, message);
}

// Two absent values are equal, but an absent one differs from a present one, even an empty one.
bool EqualIgnoringCase(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->compare(*b, Qt::CaseInsensitive) == 0;
}

} // namespace

PullRequestLocator::PullRequestLocator(std::vector<std::shared_ptr<IPullRequestProvider>> providers)
    : m_providers(std::move(providers))
{
}

std::shared_ptr<IPullRequestProvider> PullRequestLocator::Provider(const QString& id) const
{
    for (const auto& provider : m_providers) {
        if (provider->Id() == id)
            return provider;
    }
    return nullptr;
}

std::optional<ProviderAccount> PullRequestLocator::MatchAccount(const QUrl& url) const
{
    for (const auto& provider : m_providers) {
        if (auto account = provider->MatchAccount(url))
            return account;
    }
    return std::nullopt;
}

std::optional<PullRequestRef> PullRequestLocator::ParsePullRequestUrl(const QUrl& url) const
{
    for (const auto& provider : m_providers) {
        if (auto pullRequest = provider->ParsePullRequestUrl(url))
            return pullRequest;
    }
    return std::nullopt;
}

QCoro::Task<std::vector<HostedRemote>> PullRequestLocator::FindHostedRemotesAsync(std::shared_ptr<GitRepository> repository,
                                                                                  std::stop_token stop) const
{
    std::vector<HostedRemote> hosted;
    std::vector<GitRemote> remotes = co_await repository->GetRemotesAsync(stop);
    for (GitRemote& remote : remotes) {
        for (const auto& provider : m_providers) {
            if (std::optional<RepositoryRef> match = provider->MatchRemote(remote.Url)) {
                // The remote is moved into the result, so the loop over the providers must end
                // here: a further provider would be asked about an emptied remote. It also keeps
                // each remote to one entry.
                hosted.push_back({std::move(remote), provider, std::move(*match)});
                break;
            }
        }
    }
    co_return hosted;
}

QCoro::Task<LocatedPullRequest> PullRequestLocator::LocateAsync(std::shared_ptr<GitRepository> repository,
                                                                PullRequestTarget target, SignInPrompts prompts,
                                                                std::stop_token stop) const
{
    // The remotes are read before the target is looked at, so a git failure here comes ahead of a
    // complaint about the URL.
    const std::vector<HostedRemote> hosted = co_await FindHostedRemotesAsync(repository, stop);

    if (target.Url) {
        std::shared_ptr<IPullRequestProvider> serving;
        std::optional<PullRequestRef> parsed;
        // The providers are walked here instead of through ParsePullRequestUrl because the one
        // that accepted the URL is needed for the result as well.
        for (const auto& provider : m_providers) {
            if ((parsed = provider->ParsePullRequestUrl(*target.Url))) {
                serving = provider;
                break;
            }
        }
        if (!parsed)
            NotFound(QStringLiteral("'%1' is not a pull request URL of a supported service.").arg(target.Url->toString()));
        for (const HostedRemote& remote : hosted) {
            // When two remotes lead to the same repository, the earlier one in the clone's order
            // is fetched from.
            if (SameRepository(remote.Repository, parsed->Repository))
                co_return LocatedPullRequest{serving, *parsed, remote.Remote.Name};
        }
        NotFound(QStringLiteral("This clone has no remote for %1. Run velmor inside a clone of that repository.")
                     .arg(parsed->Repository.WebUrl.toString()));
    }

    if (hosted.empty())
        NotFound(QStringLiteral("None of this clone's remotes is a supported pull request service."));
    const HostedRemote& first = hosted.front();

    // The number is taken as given, without asking the provider whether such a pull request
    // exists.
    if (target.Number)
        co_return LocatedPullRequest{first.Provider, {first.Repository, *target.Number}, first.Remote.Name};

    const std::optional<QString> branch = co_await repository->GetCurrentBranchAsync(stop);
    if (!branch)
        NotFound(QStringLiteral("HEAD is detached; check out the pull request's source branch, or pass its number or URL."));
    const std::optional<PullRequest> found = co_await first.Provider->FindForBranchAsync(first.Repository, *branch, prompts, stop);
    if (!found)
        NotFound(QStringLiteral("There is no open pull request for branch '%1'.").arg(*branch));
    co_return LocatedPullRequest{first.Provider, found->Ref, first.Remote.Name};
}

bool PullRequestLocator::SameRepository(const RepositoryRef& a, const RepositoryRef& b)
{
    // The provider id is compared exactly. "Velmor" and "velmor" as names of otherwise equal
    // repositories count as the same one.
    return a.ProviderId == b.ProviderId && EqualIgnoringCase(a.Organization, b.Organization)
        && EqualIgnoringCase(a.Project, b.Project) && EqualIgnoringCase(a.Name, b.Name);
}

} // namespace velmor
