#pragma once

#include "Http/HttpClientOptions.h"
#include "Http/HttpRequest.h"
#include "Http/HttpResponse.h"

#include <QCoroTask>

#include <memory>
#include <stop_token>

namespace velmor {

class HttpTransport;
class ResiliencePipeline;
class TimeProvider;
struct PreparedRequest;

// When `SendAsync` completes: as soon as the headers have arrived (the body is read
// later, or never), or once the whole body is in, so that the exchange's time limits and
// failures apply to the body as to the rest.
enum class HttpCompletionOption { ResponseHeadersRead, ResponseContentRead };

// A named client from the factory: a cheap handle that may be copied and dropped freely;
// what it shares (the connections, the limiter and the breaker of its name) belongs to
// the factory.
class HttpClient
{
public:
    // What the factory shares with its clients.
    struct Shared
    {
        TimeProvider* Time = nullptr;
        std::shared_ptr<const HttpTransport> Transport;
    };
    struct Named
    {
        QString Name;
        HttpClientOptions Options;
        std::shared_ptr<ResiliencePipeline> Pipeline;
    };

    HttpClient(std::shared_ptr<const Shared> shared, std::shared_ptr<const Named> named);

    const QString& Name() const { return m_named->Name; }
    const HttpClientOptions& Options() const { return m_named->Options; }

    // Sends the request through the client's pipeline and completes at the answer's
    // headers. Any status is an answer, 401 and 500 included. Fails with
    // ArgumentException before anything is sent when the address is not a valid http or
    // https address or a header could break the request apart; with HttpRequestException
    // when no answer comes (transport failure, a time limit, the breaker, the limiter);
    // with OperationCanceledException only when `token` stops.
    QCoro::Task<HttpResponse> SendAsync(HttpRequest request, std::stop_token token) const;
    QCoro::Task<HttpResponse> SendAsync(HttpRequest request, HttpCompletionOption completion, std::stop_token token) const;

    // The request's address made absolute against the base address; fails with
    // ArgumentException as `SendAsync` does.
    QUrl ResolveUrl(const QString& url) const;

private:
    static QCoro::Task<HttpResponse> SendCoreAsync(std::shared_ptr<const Shared> shared, std::shared_ptr<const Named> named,
                                                   PreparedRequest request, HttpCompletionOption completion,
                                                   std::stop_token token);

    std::shared_ptr<const Shared> m_shared;
    std::shared_ptr<const Named> m_named;
};

} // namespace velmor
