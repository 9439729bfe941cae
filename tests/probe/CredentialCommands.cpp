// Probe commands of the credential layer: a chain of the registered providers driven step
// by step, and the reading of JSON Web Tokens. This is a test tool: it prints the
// Authorization header (and so the token) on purpose, for the tests to check.
#include "ProbeArgs.h"
#include "ProbeCredentialProviders.h"
#include "ProbeRegistry.h"

#include "Auth/AccessToken.h"
#include "Auth/CredentialChain.h"
#include "Auth/Jwt.h"
#include "Foundation/TimeProvider.h"
#include "Foundation/VelmorException.h"

#include <map>

namespace velmor::probe {
namespace {

// Turns command words into calls on one credential chain, and prints what a token reader says
// about a text. The credentials command takes its options first and reads the rest as pairs of a
// step and a remote address, run strictly in order. A get leaves its request and token in a map
// that a later reject of the same remote reads, so a reject needs a successful get before it. The
// helpers here turn badly formed words into exceptions with a readable message.
QUrl AbsoluteAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    // StrictMode alone is not enough: a bare host name parses as a relative path without a scheme,
    // and a file address can be valid without a host. Both are refused here.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw VelmorException(QStringLiteral("'%1' is not an absolute address.").arg(text));
    return url;
}

// No text stays no value, which differs from a timeout of 0: "0" passes and gives zero
// milliseconds.
std::optional<std::chrono::milliseconds> Milliseconds(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    // toInt returns 0 on failure, so the flag must be checked as well: "abc" fails by the flag,
    // "-5" parses but fails by its sign.
    const int value = text->toInt(&ok);
    if (!ok || value < 0)
        throw VelmorException(QStringLiteral("'%1' is not a number of milliseconds.").arg(*text));
    return std::chrono::milliseconds(value);
}

const ProbeRegistration credentials(
    "credentials",
    "credentials [--resource RES] [--interactive] [--choose-account] [--tool-timeout-ms N] (get|reject|sign-out REMOTE)...",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const std::optional<QString> resource = args.Option(QStringLiteral("--resource"));
        const bool interactive = args.Flag(QStringLiteral("--interactive"));
        const bool chooseAccount = args.Flag(QStringLiteral("--choose-account"));
        const std::optional<std::chrono::milliseconds> toolTimeout = Milliseconds(args.Option(QStringLiteral("--tool-timeout-ms")));
        const QStringList steps = args.Rest();
        // "get A reject" makes three words and is refused before a step runs. The even count is
        // also what makes steps[i + 1] valid in the loop. No steps at all passes and prints
        // nothing.
        if (steps.size() % 2 != 0)
            throw VelmorException(QStringLiteral("Every step needs a remote address."));

        // One chain serves the whole command, so a later step meets whatever state the earlier
        // ones left in it.
        CredentialChain chain(RegisteredCredentialProviders(toolTimeout), TimeProvider::System());
        const std::stop_token noStop;
        // The request and the token of the last "get" per remote, which "reject" refuses.
        std::map<QString, std::pair<CredentialRequest, AccessToken>> lastTokens;
        for (qsizetype i = 0; i < steps.size(); i += 2) {
            const QString& step = steps[i];
            const QString& remote = steps[i + 1];
            // The address is checked when its step is reached, so a bad address in the third pair
            // throws after the first two have run and printed.
            CredentialRequest request{AbsoluteAddress(remote), resource, interactive, chooseAccount};
            if (step == QLatin1String("get")) {
                const std::optional<AccessToken> token = co_await chain.GetAsync(request, noStop);
                if (token) {
                    // The key is the remote as typed, so two spellings of one address are
                    // remembered apart. A second get replaces the token of the first.
                    lastTokens.insert_or_assign(remote, std::pair(request, *token));
                    PrintLine(token->ToString() + QStringLiteral(" | ") + token->AuthorizationHeader());
                } else {
                    // After a get without a token, a reject must say "nothing to reject" and not
                    // refuse the token of an older get.
                    lastTokens.erase(remote);
                    PrintLine(QStringLiteral("none"));
                }
            } else if (step == QLatin1String("reject")) {
                const auto found = lastTokens.find(remote);
                if (found == lastTokens.end()) {
                    PrintLine(QStringLiteral("nothing to reject"));
                    continue;
                }
                // Copies are moved into the call, so the map keeps its entry and a repeated reject
                // refuses the same token again.
                CredentialRequest refusedRequest = found->second.first;
                AccessToken refused = found->second.second;
                co_await chain.RejectAsync(std::move(refusedRequest), std::move(refused), noStop);
                PrintLine(QStringLiteral("rejected"));
            } else if (step == QLatin1String("sign-out")) {
                QUrl address = request.Remote;
                // Sign-out does not touch the map: a reject after it still passes on the token of
                // the last get.
                co_await chain.SignOutAsync(std::move(address), noStop);
                PrintLine(QStringLiteral("signed out"));
            } else {
                throw VelmorException(QStringLiteral("'%1' is not a credentials step; use get, reject or sign-out.").arg(step));
            }
        }
        co_return 0;
    });

const ProbeRegistration jwt("jwt", "jwt TEXT", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString text = args.Required(QStringLiteral("TEXT"));
    // The expiry is asked for whatever Looks answers, so the two printed lines are independent.
    const std::optional<TimePoint> expiry = Jwt::ExpiresOn(text);
    PrintLine(QStringLiteral("looks ") + (Jwt::Looks(text) ? QStringLiteral("true") : QStringLiteral("false")));
    PrintLine(QStringLiteral("expires ") + (expiry ? UniversalSortableText(*expiry) : QStringLiteral("none")));
    co_return 0;
});

} // namespace
} // namespace velmor::probe
