#pragma once

// The GitHub side of a benchmark that reads through the real stack: the named client
// "github" sent to a loopback fake standing in for api.github.com, and a credential chain
// that always has the token "t1".
#include "Auth/CredentialChain.h"
#include "Foundation/TimeProvider.h"
#include "Http/HostRedirect.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpClientOptions.h"
#include "Providers/GitHub/GitHubClient.h"

#include "fakehttp/FakeHttpServer.h"
#include "fakes/ScriptedCredentialProvider.h"

#include <memory>

namespace velmor::bench {

struct LoopbackGitHub
{
    explicit LoopbackGitHub(const test::FakeHttpServer& api)
        : Factory(TimeProvider::System(), Redirect(api))
        , Chain({Tokens()}, TimeProvider::System())
    {
        Factory.AddClient(GitHubClient::HttpClientName, HttpClientOptions::HostingService());
    }

    HttpClientFactory Factory;
    CredentialChain Chain;

private:
    static HostRedirect Redirect(const test::FakeHttpServer& api)
    {
        HostRedirect redirect;
        redirect.AddHost(QStringLiteral("api.github.com"), api.Port());
        return redirect;
    }

    static std::shared_ptr<test::ScriptedCredentialProvider> Tokens()
    {
        auto tokens = std::make_shared<test::ScriptedCredentialProvider>();
        tokens->AddToken(tokens->Token(QStringLiteral("t1")));
        return tokens;
    }
};

} // namespace velmor::bench
