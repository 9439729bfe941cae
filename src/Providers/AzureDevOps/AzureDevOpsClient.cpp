/*
 * Sends a request to Azure DevOps with a token from the credential chain and turns what comes back
 * into JSON or a provider exception. The status is judged before the body is touched, and a
 * refused token leads to one more round through the loop. A body that is kept is converted to
 * UTF-8 if its header names another charset, then parsed. Failures of sending, reading and parsing
 * are wrapped with the original exception inside, while the caller's cancellation passes through
 * unwrapped.
 */
#include "Providers/AzureDevOps/AzureDevOpsClient.h"

#include "Auth/AccessToken.h"
#include "Auth/CredentialChain.h"
#include "Auth/ProviderCredentials.h"
#include "Foundation/IOException.h"
#include "Foundation/JsonParseAsync.h"
#include "Http/UnreachableReason.h"
#include "Providers/AzureDevOps/Dto/AzureDevOpsJsonContext.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace velmor {

namespace {

using Kind = PullRequestProviderErrorKind;

PullRequestProviderException Failure(Kind kind, const QString& message, std::exception_ptr inner = nullptr)
{
    return PullRequestProviderException(kind, message, std::move(inner));
}

// The charset parameter of a Content-Type, unquoted: "text/json; charset="utf-16"".
const QRegularExpression CharsetParameter(QStringLiteral(R"(;\s*charset\s*=\s*"?([^";\s]+))"),
                                          QRegularExpression::CaseInsensitiveOption);

} // namespace

const QString AzureDevOpsClient::EntraResource = QStringLiteral("499b84ac-1321-427f-aa17-267ca6975798");

AzureDevOpsClient::AzureDevOpsClient(HttpClient http, CredentialChain& credentials)
    : m_http(std::move(http))
    , m_credentials(credentials)
{
}

// The untyped half of the public template, which decodes the JSON returned here. The arguments are
// taken by value, so they live in the coroutine's frame across its suspensions.
QCoro::Task<std::optional<Json>> AzureDevOpsClient::SendCoreAsync(QString method, QUrl baseAddress, QString relativeAddress,
                                                                  HttpContentFactory content, bool readBody,
                                                                  SignInPrompts prompts, std::stop_token stop) const
{
    // The same request serves both for getting a token and for rejecting it. Suppressed prompts
    // forbid an interactive sign-in.
    const CredentialRequest credentialRequest{.Remote = baseAddress,
                                              .EntraResource = EntraResource,
                                              .AllowInteractive = !prompts.Suppressed(),
                                              .ChooseAccount = false};
    // Strict, so that the escapes the caller made ("%2F" in a branch, "%20" in a project)
    // are sent as they are.
    const QUrl url = baseAddress.resolved(QUrl(relativeAddress, QUrl::StrictMode));
    // Passes 0 and 1 may send. If both tokens are refused, pass 2 throws before it asks for a
    // third, so a credential source that keeps handing out refused tokens cannot loop forever.
    for (int attempt = 0;; ++attempt) {
        if (attempt >= 2)
            throw Failure(Kind::CredentialFailure,
                          QStringLiteral("Azure DevOps rejected the available credentials. Sign in again and retry."));
        // Asked again in each pass, because the token of the previous one has been rejected in the
        // chain by then.
        const std::optional<AccessToken> token = co_await ProviderCredentials::GetAsync(&m_credentials, credentialRequest, stop);
        if (!token) {
            // With prompts suppressed the user may still be able to sign in, so the error kind
            // says that a sign-in is needed. Otherwise the chain was free to ask and still brought
            // nothing.
            if (prompts.Suppressed())
                throw Failure(Kind::SignInRequired, QStringLiteral("Sign in to Azure DevOps to continue."));
            throw Failure(Kind::CredentialFailure, QStringLiteral("No Azure DevOps credentials were found. Clone with Git "
                                                                  "Credential Manager, run 'az login', or sign in."));
        }

        // Built anew in each pass, since sending moves the request away. The content factory is
        // copied into it, which leaves the original for a second attempt.
        HttpRequest request;
        request.Method = method;
        request.Url = url.toString(QUrl::FullyEncoded);
        request.Headers = {{QStringLiteral("Authorization"), token->AuthorizationHeader()},
                           {QStringLiteral("Accept"), QStringLiteral("application/json")},
                           {QStringLiteral("X-TFS-FedAuthRedirect"), QStringLiteral("Suppress")}};
        request.ContentFactory = content;

        std::optional<HttpResponse> response;
        // Kept beyond the handler so that the error can be raised after it with the original
        // exception inside.
        std::exception_ptr sendFailure;
        try {
            const HttpCompletionOption completion = HttpCompletionOption::ResponseHeadersRead;
            HttpResponse answer = co_await m_http.SendAsync(std::move(request), completion, stop);
            response.emplace(std::move(answer));
        } catch (...) {
            sendFailure = std::current_exception();
        }
        // SendFailureReason may throw instead of returning: a cancellation by the caller, or an
        // exception it has no sentence for, then leaves here without the "Could not reach"
        // wrapping.
        if (sendFailure)
            throw Failure(Kind::Failed, QStringLiteral("Could not reach Azure DevOps: ") + SendFailureReason(sendFailure, stop),
                          sendFailure);

        const int status = response->StatusCode();
        // 203 is how Azure DevOps answers a token it does not take when it may not redirect
        // to its sign-in page; it lies in the success range, so it is checked first.
        if (status == 203 || status == 401) {
            response->Discard();
            // The refused response is let go before the wait for the chain, so it is not held
            // while the rejection runs.
            response.reset();
            co_await ProviderCredentials::RejectAsync(&m_credentials, credentialRequest, *token, stop);
            continue;
        }
        if (status == 404) {
            response->Discard();
            throw Failure(Kind::NotFound, QStringLiteral("Azure DevOps could not find the pull request or repository, or it is not "
                                                         "visible to the signed-in user."));
        }
        if (!response->IsSuccessStatusCode()) {
            // A status without a standard phrase (and none sent) ends the sentence at the number.
            const QString reason = response->ReasonPhrase();
            // The phrase has been copied by now, so the message below no longer needs the
            // response.
            response->Discard();
            throw Failure(Kind::Failed, reason.isEmpty() ? QStringLiteral("Azure DevOps returned %1.").arg(status)
                                                         : QStringLiteral("Azure DevOps returned %1 %2.").arg(status).arg(reason));
        }
        // Placed after the status checks, so a call that wants no body still fails on a bad
        // status.
        if (!readBody) {
            response->Discard();
            co_return std::nullopt;
        }

        QByteArray bytes;
        std::optional<QString> readFailure;
        // Only an IOException is reworded as a read failure. Others, a cancellation among them,
        // pass through as they are.
        try {
            bytes = co_await response->ReadBodyAsync(stop);
        } catch (const IOException& failure) {
            readFailure = failure.Message();
            sendFailure = std::current_exception();
        }
        if (readFailure)
            throw Failure(Kind::Failed, QStringLiteral("Could not read Azure DevOps' response: ") + *readFailure, sendFailure);
        const std::optional<QString> contentType = response->Header(QStringLiteral("Content-Type"));
        // The header value is captured by copy, so the parser holds no reference to a local. The
        // charset conversion runs inside the parse, which lets its JsonException reach the handler
        // below.
        const auto parse = [contentType](const QByteArray& text) { return AzureDevOpsJsonContext::Parse(Utf8Text(text, contentType)); };
        Json body;
        try {
            body = co_await ParseJsonAsync(std::move(bytes), stop, parse);
        } catch (const JsonException&) {
            ThrowUnexpected();
        }
        // The text "null" is valid JSON and parses without an exception, so it needs this check of
        // its own.
        if (body.is_null())
            throw Failure(Kind::Failed, QStringLiteral("Azure DevOps returned an empty response."));
        co_return body;
    }
}

// Bytes without a charset parameter, or with one that names UTF-8, are returned as they came,
// without validation. Others are decoded to UTF-16 and encoded again: a body marked "iso-8859-1"
// with the byte E9 leaves as C3 A9.
QByteArray AzureDevOpsClient::Utf8Text(const QByteArray& body, const std::optional<QString>& contentType)
{
    const QRegularExpressionMatch charset = contentType ? CharsetParameter.match(*contentType) : QRegularExpressionMatch();
    if (!charset.hasMatch())
        return body;
    const QString name = charset.captured(1);
    if (name.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0 || name.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0)
        return body;
    QStringDecoder decoder(name.toUtf8().constData());
    if (!decoder.isValid())
        FailJson(QStringLiteral("The answer is in the charset \"%1\", which Velmor does not know.").arg(name));
    const QString text = decoder.decode(body);
    // Asked after decoding, since the decoder records bad input as it goes and does not throw.
    if (decoder.hasError())
        FailJson(QStringLiteral("The answer is not valid %1 text.").arg(name));
    return text.toUtf8();
}

// Call it only from within a catch block: it takes the exception being handled as the inner one.
void AzureDevOpsClient::ThrowUnexpected()
{
    throw Failure(Kind::Failed, QStringLiteral("Azure DevOps returned an unexpected response."), std::current_exception());
}

} // namespace velmor
