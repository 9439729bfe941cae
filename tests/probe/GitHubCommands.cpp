// Probe command of the GitHub provider: http-script runs with the provider and its
// account directory over the script's fakes.
#include "HttpScript.h"
#include "HttpScriptCredentials.h"
#include "ProbeArgs.h"
#include "ProbeRegistry.h"
#include "ProviderScript.h"

#include "Foundation/VelmorException.h"
#include "Providers/GitHub/GitHubServiceCollectionExtensions.h"
#include "Providers/GitHub/GitHubUrls.h"

#include <QFile>
#include <QRegularExpression>

namespace velmor::probe {
namespace {

// The golden copies of the GraphQL documents, one file per document named after it.
QByteArray GoldenDocument(const QString& name)
{
    static const QRegularExpression documentName(QStringLiteral("^[A-Za-z]+$"));
    QFile file(QStringLiteral(VELMOR_FIXTURES_DIR "/github/graphql/") + name + QStringLiteral(".graphql"));
    if (!documentName.match(name).hasMatch() || !file.open(QIODevice::ReadOnly))
        throw VelmorException(QStringLiteral("There is no golden copy of the GraphQL document %1.").arg(name));
    return file.readAll();
}

// Adds a test to the exchange's condition; both must hold. Conditions run on the fake
// server's thread, so they hold copies only.
void AddCondition(test::FakeExchange& exchange, std::function<bool(const Json& body)> condition)
{
    exchange.Condition = [previous = exchange.Condition, condition](const test::FakeRequest& request) {
        if (previous && !previous(request))
            return false;
        try {
            const Json body = ParseJson(request.Body);
            return body.is_object() && condition(body);
        } catch (const JsonException&) {
            return false;
        }
    };
}

// "graphql": NAME — the request's "query" is the golden copy of the document NAME, byte
// for byte (so it names that operation).
void GraphQlCondition(test::FakeExchange& exchange, const Json& value)
{
    const std::string golden = GoldenDocument(HttpScript::Text(value, QStringLiteral("exchange's \"graphql\""))).toStdString();
    AddCondition(exchange, [golden](const Json& body) {
        const auto query = body.find("query");
        return query != body.end() && query->is_string() && query->get<std::string>() == golden;
    });
}

// "variables": {NAME: VALUE, …} — each of the request's variables named here has this value.
void VariablesCondition(test::FakeExchange& exchange, const Json& value)
{
    const Json wanted = HttpScript::Object(value, QStringLiteral("exchange's \"variables\""));
    AddCondition(exchange, [wanted](const Json& body) {
        const auto variables = body.find("variables");
        if (variables == body.end() || !variables->is_object())
            return false;
        for (const auto& [name, expected] : wanted.items()) {
            const auto actual = variables->find(name);
            if (actual == variables->end() || *actual != expected)
                return false;
        }
        return true;
    });
}

// ["urls", HOST] → {"ApiRoot", "GraphQl", "CredentialRemote"}
QCoro::Task<Json> UrlsOpAsync(ProviderScript&, Json op, std::stop_token)
{
    const QString host = ProviderScript::Argument(op, 1, 2, QStringLiteral("[\"urls\", HOST]"));
    co_return Json{{"ApiRoot", JsonText(GitHubUrls::ApiRootOf(host).toString(QUrl::FullyEncoded))},
                   {"GraphQl", JsonText(GitHubUrls::GraphQlOf(host).toString(QUrl::FullyEncoded))},
                   {"CredentialRemote", JsonText(GitHubUrls::CredentialRemoteOf(host).toString(QUrl::FullyEncoded))}};
}

const ProbeRegistration github("github", "github SCRIPT", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString file = args.Required(QStringLiteral("SCRIPT"));
    args.RejectRest();
    HttpScript script;
    HttpScriptCredentials credentials(script);
    ProviderScript provider(script, credentials, [](HttpScript& run, CredentialChain& chain, EnterpriseHosts& hosts) {
        return ProviderScript::FromContainer(run, chain, hosts, GitHubUrls::ProviderId,
                                             [](ServiceCollection& services) { AddGitHubProvider(services); });
    });
    script.AddExchangeKey(QStringLiteral("graphql"), GraphQlCondition);
    script.AddExchangeKey(QStringLiteral("variables"), VariablesCondition);
    provider.AddOp(QStringLiteral("urls"), UrlsOpAsync);
    co_return co_await script.RunFileAsync(file);
});

} // namespace
} // namespace velmor::probe
