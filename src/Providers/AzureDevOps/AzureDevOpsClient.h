#pragma once

#include "Auth/CredentialRequest.h"
#include "Foundation/JsonBinding.h"
#include "Http/HttpClient.h"
#include "Review/PullRequestProviderException.h"
#include "Review/SignInPrompts.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>
#include <stop_token>

namespace velmor {

class CredentialChain;

// Carries out one Azure DevOps REST request from end to end: a token from the credential
// chain (asked for the base address and the Azure DevOps resource), the request with its
// headers and body through the named client "azure-devops", one repetition with a fresh
// token after a 203 or 401 (the refused one rejected in the chain first), and the answer
// decoded or turned into a `PullRequestProviderException` with a sentence for the user.
// Only the caller's own cancellation ends a call otherwise (as OperationCanceledException).
//
// Knows no resource paths: callers give a base address ending in "/" and a relative
// address (path and query, already escaped), resolved by RFC 3986 so that "%2F", "%20" and
// "$" arrive byte for byte. Short-lived and stateless: the provider makes one per request.
class AzureDevOpsClient
{
public:
    // The identity platform's resource of Azure DevOps: what its tokens must be for.
    static const QString EntraResource;

    AzureDevOpsClient(HttpClient http, CredentialChain& credentials);

    // Sends one request. `content` makes a fresh body for each attempt (none: no body);
    // without an answer type the answer's body is never read and nothing is returned,
    // otherwise the decoded answer (a JSON null fails, so there always is one).
    template <typename T>
    QCoro::Task<std::optional<T>> SendAsync(QString method, QUrl baseAddress, QString relativeAddress,
                                            HttpContentFactory content, JsonBinding<T> answerType, SignInPrompts prompts,
                                            std::stop_token stop) const
    {
        // Every argument of an awaited call is a named local: GCC 12 mishandles temporaries
        // that live across a suspension.
        const bool readBody = answerType != nullptr;
        std::optional<Json> body = co_await SendCoreAsync(method, baseAddress, relativeAddress, content, readBody, prompts, stop);
        if (!body)
            co_return std::nullopt;
        co_return Decode(*body, answerType);
    }

    // A GET whose answer is decoded as T.
    template <typename T>
    QCoro::Task<T> GetAsync(QUrl baseAddress, QString relativeAddress, JsonBinding<T> answerType, SignInPrompts prompts,
                            std::stop_token stop) const
    {
        const QString method = QStringLiteral("GET");
        const HttpContentFactory noContent;
        std::optional<T> answer = co_await SendAsync<T>(method, baseAddress, relativeAddress, noContent, answerType, prompts, stop);
        co_return std::move(*answer);
    }

    // The UTF-8 text of a body whose Content-Type may name another charset; fails with
    // JsonException for a charset it does not know or bytes that are not in it.
    static QByteArray Utf8Text(const QByteArray& body, const std::optional<QString>& contentType);

private:
    // The parsed answer when `readBody`; none otherwise.
    QCoro::Task<std::optional<Json>> SendCoreAsync(QString method, QUrl baseAddress, QString relativeAddress,
                                                   HttpContentFactory content, bool readBody, SignInPrompts prompts,
                                                   std::stop_token stop) const;

    template <typename T>
    static T Decode(const Json& json, JsonBinding<T> answerType)
    {
        try {
            return answerType(json);
        } catch (const JsonException&) {
            ThrowUnexpected();
        }
    }

    [[noreturn]] static void ThrowUnexpected();

    HttpClient m_http;
    CredentialChain& m_credentials;
};

} // namespace velmor
