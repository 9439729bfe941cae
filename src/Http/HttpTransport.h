#pragma once

#include "Http/HostRedirect.h"
#include "Http/HttpHeaders.h"
#include "Http/HttpRequest.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <stop_token>

class QNetworkAccessManager;
class QNetworkReply;

namespace velmor {

// Stops a reply that is still running and deletes it later (its signals may be on the
// way).
struct NetworkReplyDeleter
{
    void operator()(QNetworkReply* reply) const;
};
using NetworkReplyPtr = std::unique_ptr<QNetworkReply, NetworkReplyDeleter>;

// A request ready for the wire: the method, the absolute address as the caller meant it,
// every header (the client's defaults merged in) and the body's factory.
struct PreparedRequest
{
    QString Method;
    QUrl Url;
    HttpHeaders Headers;
    HttpContentFactory ContentFactory;
};

class HttpTransport;

// An answer whose headers have arrived; its body may still be on the way.
struct TransportAnswer
{
    // Keeps the network access manager that the reply belongs to alive.
    std::shared_ptr<const HttpTransport> Transport;
    NetworkReplyPtr Reply;
    // The address that answered, after the redirects that were followed (the original
    // form, never the loopback one).
    QUrl Url;

    int StatusCode() const;
};

// Sends one attempt of a request through the network access manager and completes when
// the answer's headers have arrived, following redirects by `RedirectRule`. The body's
// factory is called once per attempt. It owns the network access manager, so it lives
// (shared) as long as any client or answer of the factory that made it.
class HttpTransport : public std::enable_shared_from_this<HttpTransport>
{
public:
    explicit HttpTransport(std::optional<HostRedirect> redirect);
    ~HttpTransport();

    // Fails with HttpRequestException (`Transport`) when no answer comes, and with
    // OperationCanceledException when the token stops first (the reply is aborted).
    QCoro::Task<TransportAnswer> SendAsync(PreparedRequest request, std::stop_token token) const;

    // The message of a reply that failed, naming the original host rather than the
    // loopback one, as one sentence.
    QString FailureMessage(const QNetworkReply& reply, const QUrl& url) const;

private:
    NetworkReplyPtr Start(const PreparedRequest& request, const QUrl& url, const HttpContent* content) const;

    std::unique_ptr<QNetworkAccessManager> m_network;
    std::optional<HostRedirect> m_redirect;
};

} // namespace velmor
