/*
 * Offers the gh tool's stored token for requests that name no identity-platform resource and go to
 * the public GitHub host. No output and blank output both end as none.
 */
#include "Auth/GitHubCliProvider.h"

#include "Auth/PublicGitHubHost.h"

namespace velmor {

GitHubCliProvider::GitHubCliProvider(std::shared_ptr<IProcessRunner> runner, std::chrono::milliseconds timeout)
    : CommandLineTokenProvider(std::move(runner), timeout)
{
}

QString GitHubCliProvider::Name() const
{
    return QStringLiteral("GitHub CLI");
}

QCoro::Task<std::optional<AccessToken>> GitHubCliProvider::TryGetAsync(CredentialRequest request, std::stop_token stop)
{
    const QString host = request.Remote.host();
    // The whole host must match, so a subdomain such as api.github.com is turned away before the
    // tool starts.
    if (request.EntraResource || host.compare(PublicGitHubHost, Qt::CaseInsensitive) != 0)
        co_return std::nullopt;
    QString gh = QStringLiteral("gh");
    QStringList arguments{QStringLiteral("auth"), QStringLiteral("token"), QStringLiteral("--hostname"), host};
    const std::optional<QByteArray> output = co_await RunToolAsync(std::move(gh), std::move(arguments), std::move(stop));
    const QString token = output ? QString::fromUtf8(*output).trimmed() : QString();
    if (token.isEmpty())
        co_return std::nullopt;
    // The output is taken as the bare token, so there is no expiry to pass on.
    co_return AccessToken{.Value = token, .Scheme = AccessTokenScheme::Bearer, .ExpiresOn = std::nullopt, .Source = Name()};
}

} // namespace velmor
