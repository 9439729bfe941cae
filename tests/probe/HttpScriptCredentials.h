#pragma once

#include "HttpScript.h"

#include "Auth/CredentialChain.h"

#include "fakes/ScriptedCredentialProvider.h"

#include <map>
#include <memory>

namespace velmor::probe {

// The credential chain of an http-script run. It adds to the script:
//
//   "tokens": [TEXT | {"value", "scheme": "Bearer"|"Basic", "expiresOn": ISO-TIME} | {"fail": TEXT}, …]
//       makes a scripted provider (source "Script") the chain's only one, handing the
//       tokens out in order (a text is a Bearer token without expiry; "fail" throws a
//       CredentialException saying TEXT); used up, it has none. Without the key the chain
//       has the registered providers; other extensions may add providers after them.
//   ["credential", "get", REMOTE, {"resource", "interactive", "chooseAccount"}]
//       → {"token": {"text", "header"}} or {"token": null}
//   ["credential", "reject", REMOTE]  (what that remote's last "get" asked and got)
//       → {"done": true}, or {"done": false} when that "get" gave nothing
//   ["credential", "sign-out", REMOTE] → {"done": true}
//       A CredentialException gives {"failure": {"kind": "credential", "message"}}.
//   output "rejected": the values of the scripted tokens rejected, in order.
//
// The chain runs on the script's clock. It must outlive the script's run.
class HttpScriptCredentials
{
public:
    explicit HttpScriptCredentials(HttpScript& script);

    // Made on first use, once the script's keys have been read.
    CredentialChain& Chain();
    // One more provider after the others; call before the chain is made.
    void AddProvider(std::shared_ptr<ICredentialProvider> provider) { m_extraProviders.push_back(std::move(provider)); }
    // The scripted provider; null when the script has no "tokens".
    test::ScriptedCredentialProvider* Scripted() const { return m_scripted.get(); }

private:
    struct LastGet
    {
        CredentialRequest Request;
        std::optional<AccessToken> Token;
    };

    void ReadTokens(const Json& value);
    QCoro::Task<Json> RunOpAsync(Json op, std::stop_token stop);

    HttpScript& m_script;
    std::shared_ptr<test::ScriptedCredentialProvider> m_scripted;
    std::vector<std::shared_ptr<ICredentialProvider>> m_extraProviders;
    std::unique_ptr<CredentialChain> m_chain;
    std::map<QString, LastGet> m_lastGets;
};

} // namespace velmor::probe
