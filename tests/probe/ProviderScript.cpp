/*
 * Makes a pull-request provider scriptable by registering keys, outputs and ops on an HttpScript.
 * The keys fill the Enterprise hosts and the prompt setting; the first op that needs the provider
 * has the services built from them, and later ops share those services. An op checks its
 * arguments, awaits the provider and prints the records with ToJson, while the wrapper made in
 * AddOp turns the result or the exception into the op's outcome. The registered handlers hold a
 * pointer to this object, so it must stay at its address for as long as the script can call them.
 */
#include "ProviderScript.h"

#include "ProviderRecordsJson.h"

#include "Foundation/OperationCanceledException.h"
#include "Http/HttpServiceCollectionExtensions.h"
#include "Foundation/VelmorException.h"
#include "Review/PullRequestProviderException.h"

namespace velmor::probe {

namespace {

QUrl AddressOf(const QString& text)
{
    const QUrl url(text);
    if (!url.isValid() || url.isRelative())
        throw VelmorException(QStringLiteral("'%1' is not an absolute web address.").arg(text));
    return url;
}

} // namespace

ProviderScript::ProviderScript(HttpScript& script, HttpScriptCredentials& credentials, ServicesFactory makeServices)
    : m_script(script)
    , m_credentials(credentials)
    , m_makeServices(std::move(makeServices))
{
    script.AddKey(QStringLiteral("enterpriseHosts"), [this](HttpScript&, const Json& value) {
        QStringList hosts;
        for (const Json& host : HttpScript::Array(value, QStringLiteral("\"enterpriseHosts\"")))
            hosts.append(HttpScript::Text(host, QStringLiteral("Enterprise host")));
        // The hosts are set only after the whole list has been read, so an item that is not a text
        // leaves the earlier hosts in place.
        m_enterpriseHosts.Set(hosts);
    });
    script.AddKey(QStringLiteral("suppressPrompts"), [this](HttpScript&, const Json& value) {
        if (!value.is_boolean())
            throw VelmorException(QStringLiteral("The script's \"suppressPrompts\" must be true or false."));
        // False is not ignored: it puts the default prompts back. Ops take a copy through
        // Prompts() when they call the provider, so the setting must be made before they run.
        m_prompts = value.get<bool>() ? SignInPrompts::Suppress() : SignInPrompts();
    });
    script.AddOutput(QStringLiteral("credentials"), [this](HttpScript&) {
        Json requests = Json::array();
        // Without a scripted credential provider there are no requests to show, and the output is
        // an empty array rather than null.
        if (const test::ScriptedCredentialProvider* scripted = m_credentials.Scripted()) {
            for (const CredentialRequest& request : scripted->Requests())
                requests.push_back(Json{{"remote", JsonText(request.Remote.toString(QUrl::FullyEncoded))},
                                        {"allowInteractive", request.AllowInteractive},
                                        {"resource", JsonOptionalText(request.EntraResource)}});
        }
        return requests;
    });

    // The op handlers capture nothing and take `op` by value. A coroutine keeps its parameters in
    // its own frame, but a lambda's captures stay in the lambda object, so values needed after a
    // co_await belong in parameters or locals. This op and the next two await nothing and are
    // coroutines only because ProviderOp asks for a task.
    AddOp(QStringLiteral("match-remote"), [](ProviderScript& self, Json op, std::stop_token) -> QCoro::Task<Json> {
        co_return ToJson(self.Provider().MatchRemote(Argument(op, 1, 2, QStringLiteral("[\"match-remote\", TEXT]"))));
    });
    AddOp(QStringLiteral("parse-pr"), [](ProviderScript& self, Json op, std::stop_token) -> QCoro::Task<Json> {
        co_return ToJson(self.Provider().ParsePullRequestUrl(AddressOf(Argument(op, 1, 2, QStringLiteral("[\"parse-pr\", URL]")))));
    });
    AddOp(QStringLiteral("match-account"), [](ProviderScript& self, Json op, std::stop_token) -> QCoro::Task<Json> {
        co_return ToJson(self.Provider().MatchAccount(AddressOf(Argument(op, 1, 2, QStringLiteral("[\"match-account\", URL]")))));
    });
    AddOp(QStringLiteral("list-active"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        RepositoryRef repository = self.RepositoryArgument(Argument(op, 1, 2, QStringLiteral("[\"list-active\", REPO]")));
        const std::vector<PullRequest> open = co_await self.Provider().ListActiveAsync(std::move(repository), self.Prompts(), stop);
        co_return ToJson(open);
    });
    AddOp(QStringLiteral("find-for-branch"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        const QString usage = QStringLiteral("[\"find-for-branch\", REPO, BRANCH]");
        RepositoryRef repository = self.RepositoryArgument(Argument(op, 1, 3, usage));
        QString branch = Argument(op, 2, 3, usage);
        // No pull request for the branch is an ordinary answer: the empty optional prints as null,
        // and the outcome is {"result": null}.
        const std::optional<PullRequest> found =
            co_await self.Provider().FindForBranchAsync(std::move(repository), std::move(branch), self.Prompts(), stop);
        co_return ToJson(found);
    });
    AddOp(QStringLiteral("get"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        PullRequestRef pullRequest = self.PullRequestArgument(Argument(op, 1, 2, QStringLiteral("[\"get\", PR]")));
        const PullRequest read = co_await self.Provider().GetAsync(std::move(pullRequest), self.Prompts(), stop);
        co_return ToJson(read);
    });
    AddOp(QStringLiteral("current-identity"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        RepositoryRef repository = self.RepositoryArgument(Argument(op, 1, 2, QStringLiteral("[\"current-identity\", REPO]")));
        const ReviewIdentity identity = co_await self.Provider().GetCurrentIdentityAsync(std::move(repository), self.Prompts(), stop);
        co_return ToJson(identity);
    });
    AddOp(QStringLiteral("get-iterations"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        PullRequestRef pullRequest = self.PullRequestArgument(Argument(op, 1, 2, QStringLiteral("[\"get-iterations\", PR]")));
        const std::vector<ReviewIteration> iterations =
            co_await self.Provider().GetIterationsAsync(std::move(pullRequest), self.Prompts(), stop);
        co_return ToJson(iterations);
    });
    AddOp(QStringLiteral("get-threads"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        const QString usage = QStringLiteral("[\"get-threads\", PR, ITERATION, BASE|null]");
        PullRequestRef pullRequest = self.PullRequestArgument(Argument(op, 1, 4, usage));
        const std::optional<int> iteration = TryJsonInt32(Value(op, 2, 4, usage));
        const Json& base = Value(op, 3, 4, usage);
        const std::optional<int> baseIteration = TryJsonInt32(base);
        // The iteration is required, but the base may be null. With 3 and null the provider gets
        // iteration 3 and no base; a base that is neither null nor a whole number is refused
        // rather than quietly treated as absent.
        if (!iteration || (!base.is_null() && !baseIteration))
            throw VelmorException(QStringLiteral("The op must be %1, with whole numbers for the iterations.").arg(usage));
        const std::vector<ReviewThread> threads =
            co_await self.Provider().GetThreadsAsync(std::move(pullRequest), *iteration, baseIteration, self.Prompts(), stop);
        co_return ToJson(threads);
    });
    // The one ID serves as both id and display name of the identity to mention, so the printed
    // mention does not reveal which of the two the provider used.
    AddOp(QStringLiteral("describe"), [](ProviderScript& self, Json op, std::stop_token) -> QCoro::Task<Json> {
        const QString id = Argument(op, 1, 2, QStringLiteral("[\"describe\", ID]"));
        IPullRequestProvider& provider = self.Provider();
        Json description{{"Id", JsonText(provider.Id())},
                         {"DisplayName", JsonText(provider.DisplayName())},
                         {"Capabilities", ToJson(provider.Capabilities())},
                         {"Mention", JsonText(provider.FormatMention(ReviewIdentity{id, id}))}};
        // The describers run in the order they were added, after the standard members are in
        // place, so each can read or replace what came before it.
        for (const auto& extend : self.m_describers)
            extend(self, description);
        co_return description;
    });
    AddOp(QStringLiteral("discover"), [](ProviderScript& self, Json op, std::stop_token stop) -> QCoro::Task<Json> {
        // The same length rule as in Value for a count of 1, written out because there is no
        // argument to fetch: ["discover"] passes, and so does one trailing options object.
        if (op.size() != 1 && !(op.size() == 2 && op[1].is_object()))
            throw VelmorException(QStringLiteral("A \"discover\" op is [\"discover\"]."));
        const AccountDiscovery discovery = co_await self.Directory().DiscoverAsync(self.Prompts(), stop);
        co_return ToJson(discovery);
    });
    // The remaining ops are defined in ProviderScriptReviewOps.cpp and go through the same AddOp
    // wrapper.
    AddReviewOps();
}

ProviderScript::Services ProviderScript::FromContainer(HttpScript& script, CredentialChain& chain, EnterpriseHosts& hosts,
                                                      const QString& providerId,
                                                      const std::function<void(ServiceCollection&)>& registerProvider,
                                                      const std::function<void(ServiceProvider&)>& inspect)
{
    // The script owns these; the container only lends them out.
    ServiceCollection services;
    // The empty deleters make these shared pointers non-owning; with the default deleter the
    // container would destroy objects that belong to others. The clock, the chain and the hosts
    // must therefore outlive the container, and with it the services returned below.
    services.AddSingleton<TimeProvider>(std::shared_ptr<TimeProvider>(&script.Clock(), [](TimeProvider*) {}));
    services.AddSingleton<CredentialChain>(std::shared_ptr<CredentialChain>(&chain, [](CredentialChain*) {}));
    services.AddSingleton<EnterpriseHosts>(std::shared_ptr<EnterpriseHosts>(&hosts, [](EnterpriseHosts*) {}));
    // The factory takes its clock from the container and its redirect from the script, which it
    // holds by reference, so the script too must outlive the container.
    AddHttpClientFactory(services, [&script](ServiceProvider& provider) {
        return std::make_shared<HttpClientFactory>(*provider.Get<TimeProvider>(), script.Redirect());
    });
    registerProvider(services);
    const std::shared_ptr<ServiceProvider> container = services.Build();
    // An empty std::function tests false, and calling it would throw, so the default argument
    // simply skips this step.
    if (inspect)
        inspect(*container);
    // The providers are made below, after their clients have been given the script's pipeline.
    HttpClientOptions hosting = HttpClientOptions::HostingService();
    // Only the resilience part is replaced; the other hosting-service options stay as they are.
    // Both client names below get these options, whichever provider was asked for.
    hosting.Resilience = script.HostingPipeline();
    HttpClientFactory& factory = *container->Get<HttpClientFactory>();
    for (const QString& client : {QStringLiteral("github"), QStringLiteral("azure-devops")})
        factory.AddClient(client, hosting);

    // Each shares the container's lifetime.
    Services made;
    for (const std::shared_ptr<IPullRequestProvider>& provider : container->GetAll<IPullRequestProvider>()) {
        // The aliasing constructor points at the provider but shares ownership of the container,
        // so the container survives this function's return for as long as the caller holds either
        // service. Were two providers registered under the same id, the later one would win.
        if (provider->Id() == providerId)
            made.Provider = std::shared_ptr<IPullRequestProvider>(container, provider.get());
    }
    for (const std::shared_ptr<IAccountDirectory>& directory : container->GetAll<IAccountDirectory>()) {
        if (directory->ProviderId() == providerId)
            made.Directory = std::shared_ptr<IAccountDirectory>(container, directory.get());
    }
    // A missing provider fails here at once, while a missing directory is let through as null and
    // matters only when Directory() is called.
    if (!made.Provider)
        throw VelmorException(QStringLiteral("The registration added no provider \"%1\".").arg(providerId));
    return made;
}

void ProviderScript::AddOp(const QString& name, ProviderOp op)
{
    // `this` and `op` live in the lambda object and not in the coroutine's frame, so that object
    // has to stay alive until a running op has finished.
    m_script.AddOp(name, [this, op](HttpScript&, Json value, std::stop_token stop) -> QCoro::Task<Json> {
        Json outcome;
        try {
            Json result = co_await op(*this, std::move(value), stop);
            outcome = Json{{"result", std::move(result)}};
        } catch (const PullRequestProviderException& failure) {
            // The clauses are tried from top to bottom, so the narrower types must stand above
            // std::exception, which would otherwise take whatever derives from it. Only this
            // clause reports a kind; the later ones give just a text under "error".
            outcome = Json{{"failure", {{"kind", static_cast<int>(failure.Kind())}, {"message", JsonText(failure.Message())}}}};
        } catch (const OperationCanceledException&) {
            // Cancellation is passed on to the caller instead of becoming an outcome here; without
            // this clause a general one below could report it as an error.
            throw;
        } catch (const VelmorException& failure) {
            outcome = Json{{"error", JsonText(failure.Message())}};
        } catch (const std::exception& failure) {
            outcome = Json{{"error", failure.what()}};
        }
        co_return outcome;
    });
}

void ProviderScript::ExtendDescription(std::function<void(ProviderScript& script, Json& description)> extend)
{
    m_describers.push_back(std::move(extend));
}

const ProviderScript::Services& ProviderScript::Made()
{
    // The factory runs on first use and not in the constructor, because the script's keys have not
    // been read by then. If it throws, m_services stays empty and the next op tries again; once it
    // succeeds the same services serve every later op.
    if (!m_services)
        m_services = m_makeServices(m_script, m_credentials.Chain(), m_enterpriseHosts);
    return *m_services;
}

IPullRequestProvider& ProviderScript::Provider()
{
    // There is no null check here, so a ServicesFactory must always supply a provider.
    return *Made().Provider;
}

IAccountDirectory& ProviderScript::Directory()
{
    const std::shared_ptr<IAccountDirectory>& directory = Made().Directory;
    if (!directory)
        throw VelmorException(QStringLiteral("%1 has no account directory here.").arg(Provider().DisplayName()));
    return *directory;
}

QString ProviderScript::Argument(const Json& op, std::size_t position, std::size_t count, const QString& usage)
{
    return HttpScript::Text(Value(op, position, count, usage), QStringLiteral("op argument"));
}

// The result refers into `op`, so the caller must keep `op` alive while using it. For a count of
// 3, three items pass, four pass only if the last is an object, and two or five fail. `position`
// itself is not checked and must be below `count`.
const Json& ProviderScript::Value(const Json& op, std::size_t position, std::size_t count, const QString& usage)
{
    // A trailing options object ("cancelAfterMs", "background") does not count; an op of
    // exactly `count` items has none, so its last argument may itself be an object (a
    // submission, an account, an identity).
    if (op.size() != count && !(op.size() == count + 1 && op.back().is_object()))
        throw VelmorException(QStringLiteral("The op must be %1.").arg(usage));
    return op[position];
}

RepositoryRef ProviderScript::RepositoryArgument(const QString& text)
{
    // The same recogniser as in "match-remote", but there no match is a result, whereas here it is
    // an error, since the op cannot go on without a repository.
    std::optional<RepositoryRef> repository = Provider().MatchRemote(text);
    if (!repository)
        throw VelmorException(QStringLiteral("'%1' is not a repository address of %2.").arg(text, Provider().DisplayName()));
    return *repository;
}

PullRequestRef ProviderScript::PullRequestArgument(const QString& text)
{
    // The text is checked in two steps with different messages: first that it is an absolute
    // address at all, then that this provider reads it as a pull request.
    std::optional<PullRequestRef> pullRequest = Provider().ParsePullRequestUrl(AddressOf(text));
    if (!pullRequest)
        throw VelmorException(QStringLiteral("'%1' is not a pull request address of %2.").arg(text, Provider().DisplayName()));
    return *pullRequest;
}

} // namespace velmor::probe
