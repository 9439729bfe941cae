// Probe command of the Azure DevOps provider: http-script runs with the provider over the
// script's fakes, its addresses and its mapping.
#include "HttpScript.h"
#include "HttpScriptCredentials.h"
#include "ProbeArgs.h"
#include "ProbeRegistry.h"
#include "ProviderRecordsJson.h"
#include "ProviderScript.h"

#include "Auth/CredentialChain.h"
#include "Foundation/VelmorException.h"
#include "Providers/AzureDevOps/AzureDevOpsAccountDirectory.h"
#include "Providers/AzureDevOps/AzureDevOpsHosts.h"
#include "Providers/AzureDevOps/AzureDevOpsMapper.h"
#include "Providers/AzureDevOps/AzureDevOpsPullRequestProvider.h"
#include "Providers/AzureDevOps/AzureDevOpsServiceCollectionExtensions.h"
#include "Providers/AzureDevOps/AzureDevOpsUrls.h"
#include "Providers/AzureDevOps/Dto/AzureDevOpsJsonContext.h"

#include <map>

namespace velmor::probe {
namespace {

// Reads a wire record as the context does; content that does not fit is a sentence.
template <typename T>
T ReadRecord(const Json& value, const QString& what)
{
    // Only a JsonException is reworded, with the caller's name for the record in front of the
    // reader's own message. Any other exception passes through unchanged.
    try {
        return AzureDevOpsJsonContext::Read<T>(value);
    } catch (const JsonException& failure) {
        throw VelmorException(QStringLiteral("The %1 does not fit: %2").arg(what, QString::fromUtf8(failure.what())));
    }
}

// One request through the client, its answer decoded as T and written back.
template <typename T>
QCoro::Task<Json> SendAs(AzureDevOpsClient client, QString method, QUrl base, QString relative, HttpContentFactory content,
                         SignInPrompts prompts, std::stop_token stop)
{
    // The binding points at the reader instantiated for T, so the client decodes the answer
    // without knowing the record types. The parameters of this coroutine are taken by value and so
    // live in its frame until the request has finished.
    const JsonBinding<T> answerType = &AzureDevOpsJsonContext::Read<T>;
    std::optional<T> answer = co_await client.SendAsync<T>(method, base, relative, content, answerType, prompts, stop);
    co_return AzureDevOpsJsonContext::Write(*answer);
}

using Sender = QCoro::Task<Json> (*)(AzureDevOpsClient, QString, QUrl, QString, HttpContentFactory, SignInPrompts, std::stop_token);

// Ties a type name from a script to the SendAs instantiation for that type. Template arguments are
// fixed at compile time, so a script can only name a type that has a row here, and a new record
// type needs its own row.
const std::map<QString, Sender>& Senders()
{
    // Built on the first call and kept for the rest of the run. Keys match exactly, angle brackets
    // included: "AdoThread" decodes one record, while "AdoList<AdoThread>" decodes a list of them.
    static const std::map<QString, Sender> senders = {
        {QStringLiteral("AdoComment"), &SendAs<AdoComment>},
        {QStringLiteral("AdoConnectionData"), &SendAs<AdoConnectionData>},
        {QStringLiteral("AdoIdentity"), &SendAs<AdoIdentity>},
        {QStringLiteral("AdoIteration"), &SendAs<AdoIteration>},
        {QStringLiteral("AdoIterationContext"), &SendAs<AdoIterationContext>},
        {QStringLiteral("AdoProfile"), &SendAs<AdoProfile>},
        {QStringLiteral("AdoPullRequest"), &SendAs<AdoPullRequest>},
        {QStringLiteral("AdoReviewer"), &SendAs<AdoReviewer>},
        {QStringLiteral("AdoThread"), &SendAs<AdoThread>},
        {QStringLiteral("AdoThreadContext"), &SendAs<AdoThreadContext>},
        {QStringLiteral("AdoList<AdoAccount>"), &SendAs<AdoList<AdoAccount>>},
        {QStringLiteral("AdoList<AdoIteration>"), &SendAs<AdoList<AdoIteration>>},
        {QStringLiteral("AdoList<AdoPolicyEvaluation>"), &SendAs<AdoList<AdoPolicyEvaluation>>},
        {QStringLiteral("AdoList<AdoPullRequest>"), &SendAs<AdoList<AdoPullRequest>>},
        {QStringLiteral("AdoList<AdoReviewer>"), &SendAs<AdoList<AdoReviewer>>},
        {QStringLiteral("AdoList<AdoThread>"), &SendAs<AdoList<AdoThread>>},
    };
    return senders;
}

// ["send", METHOD, BASE, RELATIVE, BODY|null, TYPE|null] → the answer written back, or null.
QCoro::Task<Json> SendOpAsync(AzureDevOpsClient client, SignInPrompts prompts, Json op, std::stop_token stop)
{
    // The same text goes to each Value call, together with the size 6. That size counts the op's
    // own name at index 0, so the method is at index 1 and the answer type at index 5.
    const QString usage = QStringLiteral("[\"send\", METHOD, BASE, RELATIVE, BODY|null, TYPE|null]");
    const QString method = HttpScript::Text(ProviderScript::Value(op, 1, 6, usage), QStringLiteral("method"));
    // Strict mode leaves the URL invalid when the text breaks the URL rules, where the tolerant
    // default would try to repair it, for example a stray percent sign.
    const QUrl base(HttpScript::Text(ProviderScript::Value(op, 2, 6, usage), QStringLiteral("base address")), QUrl::StrictMode);
    const QString relative = HttpScript::Text(ProviderScript::Value(op, 3, 6, usage), QStringLiteral("relative address"));
    // The op is a by-value parameter and lives in the coroutine frame, so whatever these two
    // references point to inside it lasts through the awaits below.
    const Json& body = ProviderScript::Value(op, 4, 6, usage);
    const Json& type = ProviderScript::Value(op, 5, 6, usage);
    // A null body becomes an empty factory, which means no content at all. A script therefore
    // cannot use null to send a JSON null as its body.
    const HttpContentFactory content = body.is_null() ? HttpContentFactory() : AzureDevOpsPullRequestProvider::JsonContent(body);
    // Without an answer type the request still goes out, but with a null binding. Json only fills
    // the template parameter here; the result is dropped and the op answers null.
    if (type.is_null()) {
        const JsonBinding<Json> noAnswer = nullptr;
        co_await client.SendAsync<Json>(method, base, relative, content, noAnswer, prompts, stop);
        co_return Json(nullptr);
    }
    const QString typeName = HttpScript::Text(type, QStringLiteral("answer type"));
    // The name is looked up before the request is made, so an unknown type ends the op with
    // nothing sent. Both calls to Senders return the same map, which makes the comparison with
    // end() valid.
    const auto sender = Senders().find(typeName);
    if (sender == Senders().end())
        throw VelmorException(QStringLiteral("The Azure DevOps records have no type %1.").arg(typeName));
    Json answer = co_await sender->second(std::move(client), method, base, relative, content, prompts, stop);
    co_return answer;
}

// Adds the ops that call the host constants, the URL builder and the mapper directly. None of them
// uses the provider or the stop token it is handed: each reads its op, makes one conversion and
// writes the result as JSON. Most come in pairs that run in opposite directions, such as to-anchor
// and to-thread-context, so a script can check a mapping both ways.
void AddMappingOps(ProviderScript& provider)
{
    provider.AddOp(QStringLiteral("hosts"), [](ProviderScript&, Json op, std::stop_token) -> QCoro::Task<Json> {
        // A second element is accepted if it is an object, but its content is not read. ["hosts",
        // {}] gives the same answer as ["hosts"], while ["hosts", "x"] is refused.
        if (op.size() != 1 && !(op.size() == 2 && op[1].is_object()))
            throw VelmorException(QStringLiteral("A \"hosts\" op is [\"hosts\"]."));
        co_return Json{{"cloud", JsonText(AzureDevOpsHosts::Cloud)},
                       {"legacySuffix", JsonText(AzureDevOpsHosts::LegacySuffix)},
                       {"ssh", JsonText(AzureDevOpsHosts::Ssh)},
                       {"legacySsh", JsonText(AzureDevOpsHosts::LegacySsh)},
                       {"profile", JsonText(AzureDevOpsHosts::Profile)}};
    });
    provider.AddOp(QStringLiteral("organization-url"), [](ProviderScript&, Json op, std::stop_token) -> QCoro::Task<Json> {
        const QString usage = QStringLiteral("[\"organization-url\", HOST, ORG]");
        const QUrl url = AzureDevOpsUrls::OrganizationUrl(ProviderScript::Argument(op, 1, 3, usage), ProviderScript::Argument(op, 2, 3, usage));
        // The fully encoded form keeps percent escapes in the printed address, so a space in its
        // path shows as %20.
        co_return JsonText(url.toString(QUrl::FullyEncoded));
    });
    provider.AddOp(QStringLiteral("to-anchor"), [](ProviderScript&, Json op, std::stop_token) -> QCoro::Task<Json> {
        const Json& value = ProviderScript::Value(op, 1, 2, QStringLiteral("[\"to-anchor\", CONTEXT|null]"));
        // A JSON null leaves the optional empty and still goes to the mapper, so a thread without
        // a context can be tried as well as one with a record.
        std::optional<AdoThreadContext> context;
        if (!value.is_null())
            context = ReadRecord<AdoThreadContext>(value, QStringLiteral("thread context"));
        co_return ToJson(AzureDevOpsMapper::ToAnchor(context));
    });
    provider.AddOp(QStringLiteral("to-thread-context"), [](ProviderScript&, Json op, std::stop_token) -> QCoro::Task<Json> {
        const ThreadAnchor anchor = ThreadAnchorFromJson(ProviderScript::Value(op, 1, 2, QStringLiteral("[\"to-thread-context\", ANCHOR]")));
        co_return AzureDevOpsJsonContext::Write(AzureDevOpsMapper::ToThreadContext(anchor));
    });
    provider.AddOp(QStringLiteral("to-reason"), [](ProviderScript&, Json op, std::stop_token) -> QCoro::Task<Json> {
        const Json& value = ProviderScript::Value(op, 1, 2, QStringLiteral("[\"to-reason\", TEXT|null]"));
        // A JSON null reaches the mapper as a null QString; any other value has to be readable as
        // text.
        const QString reason = value.is_null() ? QString() : HttpScript::Text(value, QStringLiteral("reason"));
        co_return JsonEnum(AzureDevOpsMapper::ToReason(reason));
    });
    provider.AddOp(QStringLiteral("to-status"), [](ProviderScript&, Json op, std::stop_token) -> QCoro::Task<Json> {
        const Json& value = ProviderScript::Value(op, 1, 2, QStringLiteral("[\"to-status\", NAME|null]"));
        // Null is handled as in to-reason, so a status that is absent can be mapped too.
        const QString name = value.is_null() ? QString() : HttpScript::Text(value, QStringLiteral("status name"));
        co_return JsonEnum(AzureDevOpsMapper::ToStatus(name));
    });
    provider.AddOp(QStringLiteral("vote-of"), [](ProviderScript&, Json op, std::stop_token) -> QCoro::Task<Json> {
        // The number is read as a 32-bit integer first, and a value that does not give one is
        // refused before the mapper sees it.
        const std::optional<int> number = TryJsonInt32(ProviderScript::Value(op, 1, 2, QStringLiteral("[\"vote-of\", NUMBER]")));
        if (!number)
            throw VelmorException(QStringLiteral("A vote number is a whole number."));
        co_return JsonEnum(AzureDevOpsMapper::ToVote(*number));
    });
    provider.AddOp(QStringLiteral("vote-value"), [](ProviderScript&, Json op, std::stop_token) -> QCoro::Task<Json> {
        const QString name = ProviderScript::Argument(op, 1, 2, QStringLiteral("[\"vote-value\", VOTE]"));
        // The reverse of vote-of: the script gives the name of a ReviewVote value and gets back
        // the number the mapper assigns to it. A name outside the enum is an error and is not
        // replaced by a default vote.
        const std::optional<ReviewVote> vote = TryParseEnum<ReviewVote>(name);
        if (!vote)
            throw VelmorException(QStringLiteral("%1 is not a vote.").arg(name));
        co_return AzureDevOpsMapper::ToVoteValue(*vote);
    });
    provider.AddOp(QStringLiteral("to-status-name"), [](ProviderScript&, Json op, std::stop_token) -> QCoro::Task<Json> {
        const QString name = ProviderScript::Argument(op, 1, 2, QStringLiteral("[\"to-status-name\", STATUS]"));
        // The reverse of to-status: the script names a ThreadStatus value and gets the provider's
        // word for it.
        const std::optional<ThreadStatus> status = TryParseEnum<ThreadStatus>(name);
        if (!status)
            throw VelmorException(QStringLiteral("%1 is not a thread status.").arg(name));
        co_return JsonText(AzureDevOpsMapper::ToStatusName(*status));
    });
}

// What the registration set up, for "describe": the providers and directories the
// container holds (AddAzureDevOpsProvider is called twice, and each is there once) and the
// registered client's settings, before the script's pipeline takes the client's place.
struct Registered
{
    // This and the two fields below keep their default values until the container callback in the
    // azure command fills all three together.
    Json Providers;
    Json Directories;
    QString ClientLine;
};

// Lists the id of each service the container holds for the interface T, in the order the container
// returns them. Nothing is sorted or merged, so a service registered twice would show up as two
// equal ids.
template <typename T>
Json Ids(ServiceProvider& container)
{
    Json ids = Json::array();
    // The two interfaces name their id differently. With if constexpr only the branch for the
    // current T is instantiated, so T does not need the other interface's method. Any T besides
    // IPullRequestProvider has to offer ProviderId().
    for (const std::shared_ptr<T>& service : container.GetAll<T>()) {
        if constexpr (std::is_same_v<T, IPullRequestProvider>)
            ids.push_back(JsonText(service->Id()));
        else
            ids.push_back(JsonText(service->ProviderId()));
    }
    return ids;
}

// Builds the script, its credentials and the provider script, adds the description and the ops,
// and only then plays the file. The provider itself comes from a container set up through the real
// registration, so the run covers that wiring as well.
const ProbeRegistration azure("azure", "azure SCRIPT", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString file = args.Required(QStringLiteral("SCRIPT"));
    args.RejectRest();
    // These locals are destroyed in reverse order, so the provider script goes before the
    // credentials and the script it was built with. They live in the coroutine frame, which lasts
    // until the file has been played.
    HttpScript script;
    HttpScriptCredentials credentials(script);
    // Shared ownership, because three lambdas hold it: the provider factory, the container
    // callback inside it and the description extension. The callback writes the values and the
    // extension reads them later.
    auto registered = std::make_shared<Registered>();
    ProviderScript provider(script, credentials, [registered](HttpScript& run, CredentialChain& chain, EnterpriseHosts& hosts) {
        // A registration that added its services again on the second call would show in the lists
        // that Ids collects.
        const auto registerTwice = [](ServiceCollection& services) {
            AddAzureDevOpsProvider(services);
            AddAzureDevOpsProvider(services);
        };
        return ProviderScript::FromContainer(run, chain, hosts, AzureDevOpsUrls::ProviderId, registerTwice,
                                             [registered](ServiceProvider& container) {
                                                 // One name serves both the lookup of the options and
                                                 // the printed line, so the line describes the client
                                                 // that the provider's name selects.
                                                 const QString name = AzureDevOpsPullRequestProvider::HttpClientName;
                                                 registered->Providers = Ids<IPullRequestProvider>(container);
                                                 registered->Directories = Ids<IAccountDirectory>(container);
                                                 registered->ClientLine = HttpScript::DescribeClient(
                                                     name, container.Get<HttpClientFactory>()->Options(name));
                                             });
    });
    // Adds two keys to the description. The values are read when the lambda runs, not when it is
    // added, so it reports what the callback has stored by then.
    provider.ExtendDescription([registered](ProviderScript&, Json& description) {
        description["registered"] = Json{{"providers", registered->Providers}, {"directories", registered->Directories}};
        description["client"] = JsonText(registered->ClientLine);
    });
    AddMappingOps(provider);
    provider.AddOp(QStringLiteral("send"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        // The cast is to a reference, so a provider of another type throws std::bad_cast instead
        // of giving a null pointer. The client is a local of this coroutine and is then moved into
        // the send.
        AzureDevOpsClient client = dynamic_cast<const AzureDevOpsPullRequestProvider&>(self.Provider()).Client();
        Json answer = co_await SendOpAsync(std::move(client), self.Prompts(), std::move(op), stop);
        co_return answer;
    });
    // The file is played last, since its steps can name the ops added above.
    co_return co_await script.RunFileAsync(file);
});

} // namespace
} // namespace velmor::probe
