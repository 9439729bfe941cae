#pragma once

#include "HttpScript.h"
#include "HttpScriptCredentials.h"

#include "Foundation/ServiceCollection.h"
#include "Review/EnterpriseHosts.h"
#include "Review/IAccountDirectory.h"
#include "Review/IPullRequestProvider.h"

#include <functional>
#include <memory>

namespace velmor::probe {

// A hosting-service provider and its account directory driven by an http-script run over
// the script's fakes (`velmor-probe github SCRIPT`, and the same for other services). It
// adds to the script:
//
//   "enterpriseHosts": [HOST, …]   the Enterprise host names the provider knows
//   "suppressPrompts": true        every op runs as a background flow that must not prompt
//   output "credentials": one {"remote", "allowInteractive", "resource"} per request that
//       reached the scripted credential provider
//   ops, each [name, args…]:
//     ["match-remote", TEXT] ["parse-pr", URL] ["match-account", URL]
//     ["list-active", REPO] ["find-for-branch", REPO, BRANCH] ["get", PR]
//     ["current-identity", REPO] ["get-iterations", PR] ["discover"]
//     ["get-threads", PR, ITERATION, BASE|null] ["describe", ID]
//     ["create-thread", PR, ANCHOR|null, ITERATION, BASE|null, TEXT] ["reply", PR, THREAD, TEXT]
//     ["edit", PR, THREAD, COMMENT, TEXT] ["delete", PR, THREAD, COMMENT]
//     ["set-status", PR, THREAD, STATUS] ["submit", PR, SUBMISSION] ["vote", PR, IDENTITY, VOTE]
//     ["reviewers", PR] ["policies", PR] ["auto-complete", PR, IDENTITY|null] ["list-mine", ACCOUNT]
//   REPO and PR are web addresses read by the provider's own recognisers; "describe" gives
//   the provider's {"Id", "DisplayName", "Capabilities", "Mention"}, the mention of the
//   identity ID. Records go in as ProviderRecordsJson prints them (ANCHOR {"Path", "Side",
//   "StartLine", "EndLine"}, IDENTITY {"Id", "DisplayName"}, SUBMISSION {"Drafts", "Vote",
//   "Reviewer"}, ACCOUNT {"Host", "Organization", "Projects"}), missing or null members
//   absent; STATUS and VOTE are member names. Ops without a result give "result": null.
//
// Each op gives {"result": R} with R the records as ProviderRecordsJson prints them, or
// {"failure": {"kind": N, "message": S}} for a provider failure (N the kind's code), or
// {"error": S} for any other failure; a cancelled op gives {"cancelled": true}.
class ProviderScript
{
public:
    struct Services
    {
        std::shared_ptr<IPullRequestProvider> Provider;
        std::shared_ptr<IAccountDirectory> Directory; // may be null: "discover" then fails
    };
    // Builds the services once the script's keys have been read.
    using ServicesFactory = std::function<Services(HttpScript& script, CredentialChain& chain, EnterpriseHosts& hosts)>;
    // An op of the provider; its result goes under "result".
    using ProviderOp = std::function<QCoro::Task<Json>(ProviderScript& script, Json op, std::stop_token stop)>;

    ProviderScript(HttpScript& script, HttpScriptCredentials& credentials, ServicesFactory makeServices);

    // The provider `providerId` and its directory from a container as the program builds
    // it: the script's clock, credential chain and Enterprise hosts, a factory that sends
    // the script's hosts to its fakes, then `registerProvider` (the provider's own
    // registration function). `inspect`, when given, sees the built container while its
    // clients still have the registered settings; then the hosting clients take the
    // script's pipeline.
    static Services FromContainer(HttpScript& script, CredentialChain& chain, EnterpriseHosts& hosts, const QString& providerId,
                                  const std::function<void(ServiceCollection&)>& registerProvider,
                                  const std::function<void(ServiceProvider&)>& inspect = {});

    // Adds an op whose failures are reported as above.
    void AddOp(const QString& name, ProviderOp op);
    // Adds members to what "describe" gives.
    void ExtendDescription(std::function<void(ProviderScript& script, Json& description)> extend);

    IPullRequestProvider& Provider();
    IAccountDirectory& Directory();
    SignInPrompts Prompts() const { return m_prompts; }

    // The op's argument at `position` as text (or as any JSON value); an op of the wrong
    // length fails.
    static QString Argument(const Json& op, std::size_t position, std::size_t count, const QString& usage);
    static const Json& Value(const Json& op, std::size_t position, std::size_t count, const QString& usage);
    // A repository or pull-request address the provider must recognise.
    RepositoryRef RepositoryArgument(const QString& text);
    PullRequestRef PullRequestArgument(const QString& text);

private:
    const Services& Made();
    void AddReviewOps();

    HttpScript& m_script;
    HttpScriptCredentials& m_credentials;
    ServicesFactory m_makeServices;
    std::optional<Services> m_services;
    EnterpriseHosts m_enterpriseHosts;
    std::vector<std::function<void(ProviderScript&, Json&)>> m_describers;
    SignInPrompts m_prompts;
};

} // namespace velmor::probe
