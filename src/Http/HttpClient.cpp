/*
 * Turns a request into a checked `PreparedRequest` with an absolute address and merged headers,
 * then runs it under the client's time limit, through the resilience pipeline if the client has
 * one and straight to the transport otherwise. The checks run in a plain function, so they throw
 * at the call and not at the first `co_await`. The coroutine behind it is static and takes its
 * state by value, so the `HttpClient` handle may be gone while the exchange runs. The deadlines
 * move into the response, which keeps them alive for a body read later.
 */
#include "Http/HttpClient.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/OperationCanceledException.h"
#include "Http/HttpDeadline.h"
#include "Http/HttpRequestException.h"
#include "Http/HttpTransport.h"
#include "Http/ResiliencePipeline.h"

namespace velmor {

HttpClient::HttpClient(std::shared_ptr<const Shared> shared, std::shared_ptr<const Named> named)
    : m_shared(std::move(shared))
    , m_named(std::move(named))
{
}

QUrl HttpClient::ResolveUrl(const QString& text) const
{
    QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        throw ArgumentException(QStringLiteral("'%1' is not a valid address.").arg(text), QStringLiteral("url"));
    if (url.isRelative()) {
        if (!m_named->Options.BaseAddress)
            throw ArgumentException(QStringLiteral("The address '%1' is relative, and the client '%2' has no base address.")
                                        .arg(text, m_named->Name),
                                    QStringLiteral("url"));
        url = m_named->Options.BaseAddress->resolved(url);
    }
    const QString scheme = url.scheme().toLower();
    // Tested after resolving, so that a base address with another scheme or no host is refused
    // too.
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        throw ArgumentException(QStringLiteral("'%1' is not an http or https address.").arg(url.toString(QUrl::RemoveUserInfo)), QStringLiteral("url"));
    return url;
}

QCoro::Task<HttpResponse> HttpClient::SendAsync(HttpRequest request, std::stop_token token) const
{
    return SendAsync(std::move(request), HttpCompletionOption::ResponseHeadersRead, std::move(token));
}

QCoro::Task<HttpResponse> HttpClient::SendAsync(HttpRequest request, HttpCompletionOption completion, std::stop_token token) const
{
    // Checked before the coroutine starts, so that a bad request fails before anything
    // is sent.
    if (!HttpHeaders::IsToken(request.Method))
        throw ArgumentException(QStringLiteral("'%1' is not a valid HTTP method.").arg(request.Method), QStringLiteral("method"));
    request.Headers.Validate();
    PreparedRequest prepared{request.Method, ResolveUrl(request.Url), m_named->Options.DefaultHeaders, std::move(request.ContentFactory)};
    // Removing and adding are separate passes: in a single one, the second of two request lines
    // with the same name would remove the first.
    for (const HttpHeader& line : request.Headers.Lines())
        prepared.Headers.Remove(line.Name);
    for (const HttpHeader& line : request.Headers.Lines())
        prepared.Headers.Add(line.Name, line.Value);
    prepared.Headers.Validate();
    return SendCoreAsync(m_shared, m_named, std::move(prepared), completion, std::move(token));
}

QCoro::Task<HttpResponse> HttpClient::SendCoreAsync(std::shared_ptr<const Shared> shared, std::shared_ptr<const Named> named,
                                                    PreparedRequest request, HttpCompletionOption completion,
                                                    std::stop_token token)
{
    auto exchange = std::make_shared<HttpDeadline>(*shared->Time, named->Options.Timeout, token);
    std::vector<std::shared_ptr<HttpDeadline>> limits{exchange};
    std::optional<HttpResponse> response;
    try {
        if (named->Pipeline) {
            const std::shared_ptr<const HttpTransport> transport = shared->Transport;
            // The request is captured by value and copied into each send, because the pipeline may
            // call the attempt again for a retry.
            ResiliencePipeline::Attempt attempt = [transport, request](std::stop_token attemptToken) {
                return transport->SendAsync(request, std::move(attemptToken));
            };
            const std::stop_token exchangeToken = exchange->Token();
            const QString method = request.Method;
            ResiliencePipeline::Result result = co_await named->Pipeline->SendAsync(method, std::move(attempt), exchangeToken);
            limits.push_back(std::move(result.Total));
            response.emplace(std::move(result.Answer), std::move(limits));
        } else {
            const std::stop_token exchangeToken = exchange->Token();
            TransportAnswer answer = co_await shared->Transport->SendAsync(std::move(request), exchangeToken);
            response.emplace(std::move(answer), std::move(limits));
        }
    } catch (const OperationCanceledException&) {
        // The caller's own stop wins even when the limit has passed as well. Only an expiry
        // without it is swallowed here, which leaves `response` empty for the check below.
        if (token.stop_requested() || !exchange->Expired())
            throw;
    }
    if (!response)
        throw HttpRequestException(HttpFailureKind::TimedOut, exchange->Describe());
    if (completion == HttpCompletionOption::ResponseHeadersRead)
        co_return std::move(*response);

    const HttpResponse::BodyRead read = co_await response->ReadBodyCoreAsync(token);
    switch (read.Failure) {
    case HttpResponse::BodyFailure::None:
        co_return std::move(*response);
    case HttpResponse::BodyFailure::Cancelled:
        throw OperationCanceledException();
    case HttpResponse::BodyFailure::Expired:
        throw HttpRequestException(HttpFailureKind::TimedOut, read.Message);
    case HttpResponse::BodyFailure::Broken:
        break;
    }
    throw HttpRequestException(HttpFailureKind::Transport, read.Message);
}

} // namespace velmor
