/*
 * Adds the Microsoft sign-in to a script's credential chain, with a scripted browser in place of a
 * real one. The "entra" key builds the provider and hands it to HttpScriptCredentials, the
 * "browser" key queues the steps that browser will take, and the "browser" output lists the visits
 * it recorded. Provider and output share one browser object, made together with this class, so the
 * two keys may come in either order. The provider must be added before the credential chain is
 * first used.
 */
#include "HttpScriptEntra.h"

#include "Auth/Entra/KeychainSecretStore.h"
#include "Auth/Entra/EntraPublicClient.h"
#include "Auth/MsalProvider.h"
#include "Foundation/VelmorException.h"

#include <QFile>

namespace velmor::probe {

namespace {

// A file that does not exist is an ordinary result, which lets a script assert its absence; one
// that exists but cannot be opened ends in an exception.
QCoro::Task<Json> ReadFileOpAsync(HttpScript&, Json op, std::stop_token)
{
    if (op.size() != 2)
        throw VelmorException(QStringLiteral("A \"read-file\" op is [\"read-file\", PATH]."));
    QFile file(HttpScript::Text(op[1], QStringLiteral("the path of a \"read-file\" op")));
    if (!file.exists())
        co_return Json{{"missing", true}};
    if (!file.open(QIODevice::ReadOnly))
        throw VelmorException(QStringLiteral("The file %1 could not be read.").arg(file.fileName()));
    // Decoding replaces invalid bytes with U+FFFD, so the text put into the JSON is valid UTF-8
    // whatever the file holds.
    co_return Json{{"text", QString::fromUtf8(file.readAll()).toStdString()}};
}

// Stops at the first key outside the list, so that a misspelt setting is not silently ignored.
void RejectUnknownKeys(const Json& object, const QStringList& allowed, const QString& what)
{
    for (const auto& [key, value] : object.items()) {
        if (!allowed.contains(QString::fromStdString(key)))
            throw VelmorException(QStringLiteral("%1 has an unknown key \"%2\".").arg(what, QString::fromStdString(key)));
    }
}

} // namespace

HttpScriptEntra::HttpScriptEntra(HttpScript& script, HttpScriptCredentials& credentials)
    : m_credentials(credentials)
{
    script.AddKey(QStringLiteral("entra"), [this](HttpScript& run, const Json& value) { ReadEntra(run, value); });
    script.AddKey(QStringLiteral("browser"), [this](HttpScript&, const Json& value) { ReadBrowser(value); });
    script.AddOp(QStringLiteral("read-file"), ReadFileOpAsync);
    // The name is both a key and an output; the two are registered separately. With no "browser"
    // key the browser still exists, and the output lists whatever visits it recorded.
    script.AddOutput(QStringLiteral("browser"), [this](HttpScript&) {
        Json visits = Json::array();
        for (const test::ScriptedBrowser::Visit& visit : m_browser->Visits())
            visits.push_back({{"url", visit.Url.toString(QUrl::FullyEncoded).toStdString()},
                              {"action", test::ScriptedBrowser::NameOf(visit.Step).toStdString()},
                              {"forgedStatus", visit.ForgedStatus ? Json(*visit.ForgedStatus) : Json(nullptr)}});
        return visits;
    });
}

void HttpScriptEntra::ReadEntra(HttpScript& script, const Json& value)
{
    const Json& entra = HttpScript::Object(value, QStringLiteral("\"entra\""));
    RejectUnknownKeys(entra, {QStringLiteral("clientId"), QStringLiteral("cacheDirectory"), QStringLiteral("signInTimeoutMs")},
                      QStringLiteral("\"entra\""));
    AuthOptions options;
    if (entra.contains("clientId"))
        options.EntraClientId = HttpScript::Text(entra["clientId"], QStringLiteral("\"entra\"'s \"clientId\""));
    // Unlike the client id and the timeout, the directory has no fallback here: when it is left
    // out, a JSON null goes to Text.
    options.CacheDirectory = HttpScript::Text(entra.value("cacheDirectory", Json()), QStringLiteral("\"entra\"'s \"cacheDirectory\""));
    const std::chrono::milliseconds timeout =
        entra.contains("signInTimeoutMs")
            ? std::chrono::milliseconds(HttpScript::Integer(entra["signInTimeoutMs"], QStringLiteral("\"entra\"'s \"signInTimeoutMs\"")))
            : EntraPublicClientOptions::DefaultSignInTimeout;
    // Without the fake, a script's sign-in would reach the real identity platform.
    if (script.Server(QStringLiteral("login.microsoftonline.com")) == nullptr)
        throw VelmorException(QStringLiteral("A script with \"entra\" needs the host \"login.microsoftonline.com\"."));
    // The client has to be registered under this name before CreateClient asks for it on the next
    // line.
    script.Factory().AddClient(EntraPublicClient::HttpClientName, EntraPublicClient::SignInClientOptions());
    // Runs while the script's keys are read, before the first op can make the chain; a provider
    // added after that would not be in it. The browser is shared, not copied, so steps read later
    // by the "browser" key still reach this provider.
    m_credentials.AddProvider(std::make_shared<MsalProvider>(std::move(options), script.Factory().CreateClient(EntraPublicClient::HttpClientName),
                                                             script.Clock(), std::make_shared<KeychainSecretStore>(), m_browser,
                                                             timeout));
}

// Appends the steps in script order to the shared browser. Steps before a faulty entry have
// already been added when the exception is thrown.
void HttpScriptEntra::ReadBrowser(const Json& value)
{
    for (const Json& entry : HttpScript::Array(value, QStringLiteral("\"browser\""))) {
        const Json& step = HttpScript::Object(entry, QStringLiteral("a browser step"));
        RejectUnknownKeys(step, {QStringLiteral("action"), QStringLiteral("code")}, QStringLiteral("A browser step"));
        const QString name = HttpScript::Text(step.value("action", Json()), QStringLiteral("a browser step's \"action\""));
        const std::optional<test::ScriptedBrowser::Action> action = test::ScriptedBrowser::ActionNamed(name);
        if (!action)
            throw VelmorException(QStringLiteral("A browser step's action %1 is none of approve, deny, ignore and forge.").arg(name));
        QString code;
        // Optional, since a step such as {"action": "deny"} has no code to hand back.
        if (step.contains("code"))
            code = HttpScript::Text(step["code"], QStringLiteral("a browser step's \"code\""));
        m_browser->Add(*action, code);
    }
}

} // namespace velmor::probe
