/*
 * Gets a token by running the Azure CLI and reading its JSON answer. TryGetAsync builds the
 * command line, the base class runs it, and Parse turns the output into a bearer token. Each step
 * that yields nothing ends the attempt with no token.
 */
#include "Auth/AzureCliProvider.h"

#include "Auth/AzureCliToken.h"
#include "Auth/Jwt.h"

namespace velmor {

AzureCliProvider::AzureCliProvider(std::shared_ptr<IProcessRunner> runner, std::chrono::milliseconds timeout)
    : CommandLineTokenProvider(std::move(runner), timeout)
{
}

QString AzureCliProvider::Name() const
{
    return QStringLiteral("Azure CLI");
}

std::optional<AccessToken> AzureCliProvider::Parse(const QByteArray& output, const QString& source)
{
    const std::optional<AzureCliToken> answer = AzureCliToken::FromJson(output);
    if (!answer || answer->AccessToken.isEmpty())
        return std::nullopt;
    std::optional<TimePoint> expiresOn;
    // The answer's own expiry wins: 1700000000 becomes 2023-11-14 22:13:20Z. One that cannot be
    // converted rejects the whole answer instead of falling back to the token's "exp".
    if (answer->ExpiresOnUnix) {
        expiresOn = Jwt::FromUnixSeconds(*answer->ExpiresOnUnix);
        if (!expiresOn)
            return std::nullopt;
    } else {
        // The expiry may still be none here; the token is returned all the same.
        expiresOn = Jwt::ExpiresOn(answer->AccessToken);
    }
    return AccessToken{.Value = answer->AccessToken, .Scheme = AccessTokenScheme::Bearer, .ExpiresOn = expiresOn, .Source = source};
}

QCoro::Task<std::optional<AccessToken>> AzureCliProvider::TryGetAsync(CredentialRequest request, std::stop_token stop)
{
    // Checked before the tool starts, and it also makes the dereference below valid.
    if (!request.EntraResource)
        co_return std::nullopt;
    QString az = QStringLiteral("az");
    QStringList arguments{QStringLiteral("account"), QStringLiteral("get-access-token"), QStringLiteral("--resource"),
                          *request.EntraResource, QStringLiteral("--output"), QStringLiteral("json")};
    const std::optional<QByteArray> output = co_await RunToolAsync(std::move(az), std::move(arguments), std::move(stop));
    if (!output)
        co_return std::nullopt;
    co_return Parse(*output, Name());
}

} // namespace velmor
