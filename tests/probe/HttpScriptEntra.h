#pragma once

#include "HttpScript.h"
#include "HttpScriptCredentials.h"

#include "fakes/ScriptedBrowser.h"

#include <memory>

namespace velmor::probe {

// The Microsoft sign-in in an http-script run. It adds to the script:
//
//   "entra": {"clientId": TEXT, "cacheDirectory": PATH, "signInTimeoutMs": MS}
//       puts the sign-in provider after the chain's others, with its token cache in the
//       keyring (QtKeychain) and its token requests on the client "entra-sign-in" (give
//       the script the host "login.microsoftonline.com").
//   "browser": [{"action": "approve", "code": C} | {"action": "deny"} | {"action": "ignore"}
//               | {"action": "forge", "code": C}, …]
//       the stand-in browser: each sign-in page takes the next entry and answers the
//       redirect with the code, with "error=access_denied", not at all, or first with a
//       wrong state and then with the code.
//   ["read-file", PATH] → {"text"} or {"missing": true}
//   output "browser": [{"url", "action", "forgedStatus"}] (the status is null unless forged)
class HttpScriptEntra
{
public:
    HttpScriptEntra(HttpScript& script, HttpScriptCredentials& credentials);

private:
    void ReadEntra(HttpScript& script, const Json& value);
    void ReadBrowser(const Json& value);

    HttpScriptCredentials& m_credentials;
    std::shared_ptr<test::ScriptedBrowser> m_browser = std::make_shared<test::ScriptedBrowser>();
};

} // namespace velmor::probe
