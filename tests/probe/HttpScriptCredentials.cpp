/*
 * Gives a script a credential chain and lets its ops drive that chain. The constructor hooks a
 * key, an op and an output into the script: the key fills a scripted provider, the first op that
 * needs the chain builds it, and the output reads the scripted provider back. A "get" that
 * completes leaves its request and token under the remote's text, which is where a later "reject"
 * finds them. Providers must be in place before the chain is first asked for, because it is built
 * once and then kept.
 */
#include "HttpScriptCredentials.h"

#include "ProbeCredentialProviders.h"

#include "Auth/CredentialException.h"
#include "Foundation/EnumNames.h"
#include "Foundation/VelmorException.h"

namespace velmor::probe {

namespace {

QUrl Remote(const Json& value)
{
    const QString text = HttpScript::Text(value, QStringLiteral("the remote of a \"credential\" op"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw VelmorException(QStringLiteral("The remote %1 of a \"credential\" op is not an absolute address.").arg(text));
    return url;
}

// A missing option counts as false. A present one must be a JSON boolean, so 1 or "true" in quotes
// is refused rather than converted.
bool Flag(const Json& options, const char* name)
{
    if (!options.contains(name))
        return false;
    if (!options[name].is_boolean())
        throw VelmorException(QStringLiteral("The option \"%1\" of a \"credential\" op must be true or false.").arg(QLatin1String(name)));
    return options[name].get<bool>();
}

} // namespace

HttpScriptCredentials::HttpScriptCredentials(HttpScript& script)
    : m_script(script)
{
    // The handlers capture this, so the object has to stay at the same address for as long as the
    // script may call them.
    script.AddKey(QStringLiteral("tokens"), [this](HttpScript&, const Json& value) { ReadTokens(value); });
    script.AddOp(QStringLiteral("credential"),
                 [this](HttpScript&, Json op, std::stop_token stop) { return RunOpAsync(std::move(op), std::move(stop)); });
    script.AddOutput(QStringLiteral("rejected"), [this](HttpScript&) {
        Json rejected = Json::array();
        // Without a "tokens" key there is no scripted provider, and the output is an empty array.
        if (m_scripted) {
            for (const test::ScriptedCredentialProvider::Rejection& rejection : m_scripted->Rejected())
                rejected.push_back(rejection.Token.Value.toStdString());
        }
        return rejected;
    });
}

CredentialChain& HttpScriptCredentials::Chain()
{
    if (!m_chain) {
        std::vector<std::shared_ptr<ICredentialProvider>> providers;
        // A scripted provider replaces the registered ones entirely, while the extra providers
        // follow in either case.
        if (m_scripted)
            providers.push_back(m_scripted);
        else
            providers = RegisteredCredentialProviders();
        providers.insert(providers.end(), m_extraProviders.begin(), m_extraProviders.end());
        m_chain = std::make_unique<CredentialChain>(std::move(providers), m_script.Clock());
    }
    return *m_chain;
}

void HttpScriptCredentials::ReadTokens(const Json& value)
{
    // Made before the entries are read, so even an empty "tokens" array keeps the registered
    // providers out of the chain.
    m_scripted = std::make_shared<test::ScriptedCredentialProvider>();
    for (const Json& entry : HttpScript::Array(value, QStringLiteral("\"tokens\""))) {
        if (entry.is_string()) {
            m_scripted->AddToken(m_scripted->Token(QString::fromStdString(entry.get<std::string>())));
            continue;
        }
        const Json& object = HttpScript::Object(entry, QStringLiteral("a token"));
        if (object.contains("fail")) {
            // {"fail": "x", "value": "y"} has two keys and is refused, since an entry either fails
            // or yields a token.
            if (object.size() != 1)
                throw VelmorException(QStringLiteral("A token that fails has no other keys."));
            const QString message = HttpScript::Text(object["fail"], QStringLiteral("a token's \"fail\""));
            // The exception is only stored here, as a pointer in the same queue as the tokens, so
            // failures and tokens keep the order of the script.
            m_scripted->AddFailure(std::make_exception_ptr(CredentialException(message)));
            continue;
        }
        // Checked before anything is read, so a misspelt "expireson" stops the script instead of
        // yielding a token without the expiry it asked for.
        for (const auto& [key, member] : object.items()) {
            if (key != "value" && key != "scheme" && key != "expiresOn")
                throw VelmorException(QStringLiteral("A token has an unknown key \"%1\".").arg(QString::fromStdString(key)));
        }
        AccessToken token = m_scripted->Token(HttpScript::Text(object.value("value", Json()), QStringLiteral("a token's \"value\"")));
        if (object.contains("scheme")) {
            const QString scheme = HttpScript::Text(object["scheme"], QStringLiteral("a token's \"scheme\""));
            const std::optional<AccessTokenScheme> parsed = TryParseEnum<AccessTokenScheme>(scheme);
            if (!parsed)
                throw VelmorException(QStringLiteral("A token's scheme %1 is neither Bearer nor Basic.").arg(scheme));
            token.Scheme = *parsed;
        }
        if (object.contains("expiresOn")) {
            const QString text = HttpScript::Text(object["expiresOn"], QStringLiteral("a token's \"expiresOn\""));
            // TryParse yields an empty optional for text it cannot read, which would look like a
            // token without expiry if the next check did not refuse it.
            token.ExpiresOn = TimePoint::TryParse(text);
            if (!token.ExpiresOn)
                throw VelmorException(QStringLiteral("A token's \"expiresOn\" is not an ISO 8601 time: %1.").arg(text));
        }
        m_scripted->AddToken(std::move(token));
    }
}

QCoro::Task<Json> HttpScriptCredentials::RunOpAsync(Json op, std::stop_token stop)
{
    // With fewer than three elements the verb stays empty and op[1] is not touched. ["credential",
    // "get"] thus counts as no "get", has a size other than 3, and ends in the usage message
    // below.
    const QString verb = op.size() >= 3 ? HttpScript::Text(op[1], QStringLiteral("the step of a \"credential\" op")) : QString();
    const bool isGet = verb == QLatin1String("get");
    if ((isGet && op.size() > 4) || (!isGet && op.size() != 3)
        || (verb != QLatin1String("get") && verb != QLatin1String("reject") && verb != QLatin1String("sign-out")))
        throw VelmorException(QStringLiteral("A \"credential\" op is [\"credential\", \"get\", REMOTE, OPTIONS?], "
                                             "[\"credential\", \"reject\", REMOTE] or [\"credential\", \"sign-out\", REMOTE]."));
    // The text as written is the key of m_lastGets, so "reject" must spell the remote exactly as
    // "get" did; a trailing slash makes it another entry.
    const QString remoteText = QString::fromStdString(op[2].is_string() ? op[2].get<std::string>() : std::string());
    QUrl remote = Remote(op[2]);
    try {
        if (isGet) {
            CredentialRequest request{.Remote = remote};
            const QStringList allowed{QStringLiteral("resource"), QStringLiteral("interactive"), QStringLiteral("chooseAccount")};
            if (const Json* options = HttpScript::Options(op, 3, allowed)) {
                if (options->contains("resource"))
                    request.EntraResource = HttpScript::Text((*options)["resource"], QStringLiteral("the resource of a \"credential\" op"));
                request.AllowInteractive = Flag(*options, "interactive");
                request.ChooseAccount = Flag(*options, "chooseAccount");
            }
            const std::optional<AccessToken> token = co_await Chain().GetAsync(request, stop);
            // A "get" that found no token is recorded too. It replaces the earlier record, so a
            // following "reject" answers false instead of rejecting an older token.
            m_lastGets.insert_or_assign(remoteText, LastGet{request, token});
            if (!token)
                co_return Json{{"token", nullptr}};
            co_return Json{{"token", {{"text", token->ToString().toStdString()}, {"header", token->AuthorizationHeader().toStdString()}}}};
        }
        if (verb == QLatin1String("reject")) {
            const auto found = m_lastGets.find(remoteText);
            if (found == m_lastGets.end() || !found->second.Token)
                co_return Json{{"done", false}};
            // Copies, because the call below takes both by move and the record must survive it.
            // They also keep this op's values apart from a background "get" that replaces the
            // record meanwhile.
            CredentialRequest request = found->second.Request;
            AccessToken token = *found->second.Token;
            co_await Chain().RejectAsync(std::move(request), std::move(token), stop);
            co_return Json{{"done", true}};
        }
        co_await Chain().SignOutAsync(std::move(remote), stop);
        co_return Json{{"done", true}};
    } catch (const CredentialException& failure) {
        // A credential failure becomes the op's result, so a script can expect it and go on.
        co_return HttpScript::Failure(QStringLiteral("credential"), failure.Message());
    }
}

} // namespace velmor::probe
