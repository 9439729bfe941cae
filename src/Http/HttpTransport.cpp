/*
 * Sends one attempt over the network manager and follows redirects until an answer stands.
 * SendAsync starts a request, waits for its headers and asks RedirectRule for the next address,
 * looping until there is none. Start maps each address to its loopback form if a redirect is set,
 * while SendAsync keeps working with the original address, so redirects, answers and error
 * messages are all expressed in original terms.
 */
#include "Http/HttpTransport.h"

#include "Foundation/OperationCanceledException.h"
#include "Http/CurlNetworkAccess.h"
#include "Http/HttpMethod.h"
#include "Http/HttpOrigin.h"
#include "Http/HttpRequestException.h"
#include "Http/RedirectRule.h"
#include "Foundation/Wakeup.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <set>

namespace velmor {

namespace {

bool HasStatus(const QNetworkReply& reply)
{
    // A reply that failed before any answer finishes without this attribute, which is how a broken
    // connection is told from an error status.
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// "host" or "host:port" when the port is not the scheme's default, as a Host header
// names it.
QString AuthorityOf(const QUrl& url)
{
    const QString host = url.host(QUrl::FullyEncoded);
    // QUrl gives an IPv6 host without its brackets, and the colons would run into the port: "::1"
    // on port 8080 must read "[::1]:8080".
    const QString shown = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    const int port = EffectivePort(url);
    return port == defaultPort ? shown : shown + QLatin1Char(':') + QString::number(port);
}

// Waits until the reply's headers arrived, the reply ended without them, or the token
// stopped.
QCoro::Task<void> WaitForHeadersAsync(QNetworkReply* reply, std::stop_token token)
{
    Wakeup wakeup;
    wakeup.WakeOn(reply, &QNetworkReply::metaDataChanged);
    wakeup.WakeOn(reply, &QNetworkReply::finished);
    const std::stop_callback onStop(token, wakeup.Waker());
    // Checked before the first wait too, since the headers or the stop may have come before the
    // hooks were set.
    while (!HasStatus(*reply) && !reply->isFinished() && !token.stop_requested())
        co_await wakeup.Wait();
}

} // namespace

void NetworkReplyDeleter::operator()(QNetworkReply* reply) const
{
    // A 4xx or 5xx answer is not aborted: the network stack would report an error twice
    // and warn about it; deleting the reply stops its request just as well.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!reply->isFinished() && (!status.isValid() || status.toInt() < 400))
        reply->abort();
    reply->deleteLater();
}

int TransportAnswer::StatusCode() const
{
    return Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

HttpTransport::HttpTransport(std::optional<HostRedirect> redirect)
    : m_network(std::make_unique<CurlNetworkAccess>())
    , m_redirect(std::move(redirect))
{
    // Set on the manager as well as on each request in Start.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

// Defined here, where QNetworkAccessManager is a complete type, as the unique_ptr needs.
HttpTransport::~HttpTransport() = default;

NetworkReplyPtr HttpTransport::Start(const PreparedRequest& request, const QUrl& url, const HttpContent* content) const
{
    const std::optional<QUrl> local = m_redirect ? m_redirect->Map(url) : std::nullopt;
    QNetworkRequest wire(local.value_or(url));
    // Redirects are decided by RedirectRule, never by the network stack, and cookies are
    // neither stored nor sent: nothing of one service's answers may reach another.
    wire.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    wire.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    wire.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    std::set<QString> sent;
    for (const HttpHeader& line : request.Headers.Lines()) {
        // Header names are compared without regard to case, so "Accept" and "accept" count as one.
        const QString key = line.Name.toLower();
        // A body brings its own type, set below; the header line of that name is left out even
        // when the body's type is empty.
        if (content && key == QLatin1String("content-type"))
            continue;
        // setRawHeader replaces an earlier value, so repeated lines are sent once, at their first
        // appearance, with the value that Get returns for the name.
        if (sent.insert(key).second)
            wire.setRawHeader(line.Name.toLatin1(), request.Headers.Get(line.Name)->toLatin1());
    }
    // The wire address names the loopback server, so the original host has to be written out for
    // the server to see it. A Host header of the request itself wins.
    if (local && !request.Headers.Contains(QStringLiteral("Host")))
        wire.setRawHeader("Host", AuthorityOf(url).toLatin1());
    if (content && !content->ContentType.isEmpty())
        wire.setRawHeader("Content-Type", content->ContentType.toLatin1());

    const QByteArray method = request.Method.toLatin1();
    QNetworkReply* reply = nullptr;
    // Tested first, so a HEAD request goes out without a body even if it was given one. A GET with
    // a body needs sendCustomRequest, as get() here takes none.
    if (method == "HEAD")
        reply = m_network->head(wire);
    else if (method == "GET" && !content)
        reply = m_network->get(wire);
    else if (content)
        reply = m_network->sendCustomRequest(wire, method, content->Body);
    else if (IsUnsafeMethod(request.Method))
        reply = m_network->sendCustomRequest(wire, method, QByteArray()); // announces its empty body
    else
        reply = m_network->sendCustomRequest(wire, method);
    return NetworkReplyPtr(reply);
}

QCoro::Task<TransportAnswer> HttpTransport::SendAsync(PreparedRequest request, std::stop_token token) const
{
    OperationCanceledException::ThrowIfCancellationRequested(token);
    std::optional<HttpContent> content;
    // Made once and kept in this frame, so every hop sends the same body.
    if (request.ContentFactory)
        content = request.ContentFactory();
    const bool hasAuthorization = request.Headers.Contains(QStringLiteral("Authorization"));
    QUrl url = request.Url;
    // `hops` counts the redirects already followed. With a limit of 5, at most six requests go
    // out, and the sixth answer is returned even if it is another redirect.
    for (int hops = 0;; ++hops) {
        NetworkReplyPtr reply = Start(request, url, content ? &*content : nullptr);
        QNetworkReply* const pending = reply.get();
        co_await WaitForHeadersAsync(pending, token);
        // Tested before the status, so a stop wins even when the headers have just arrived.
        // Throwing destroys `reply`, whose deleter stops the request.
        if (token.stop_requested())
            throw OperationCanceledException();
        if (!HasStatus(*reply))
            throw HttpRequestException(HttpFailureKind::Transport, FailureMessage(*reply, url));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const std::optional<QString> location = reply->hasRawHeader("Location")
            ? std::optional<QString>(QString::fromUtf8(reply->rawHeader("Location")))
            : std::nullopt;
        const std::optional<QUrl> next = RedirectRule::NextHop(request.Method, url, status, location, hasAuthorization, hops);
        // Without a next hop the answer stands, a 3xx included. shared_from_this requires that a
        // shared_ptr owns the transport.
        if (!next)
            co_return TransportAnswer{shared_from_this(), std::move(reply), url};
        // The redirect's own reply is dropped at the end of this pass, with its body unread.
        url = *next;
    }
}

QString HttpTransport::FailureMessage(const QNetworkReply& reply, const QUrl& url) const
{
    // The connection closed before any answer to a request that must not go out twice.
    if (reply.error() == QNetworkReply::ContentReSendError)
        return QStringLiteral("The connection closed before an answer came; the request was not sent again.");
    QString message = reply.errorString();
    // The stack's text may name the loopback address it really called; the caller should see the
    // host that was asked for.
    if (m_redirect) {
        if (const std::optional<QString> local = m_redirect->LocalAuthority(url))
            message.replace(*local, AuthorityOf(url));
    }
    // Filled in before the punctuation check, so that this text gets its full stop too.
    if (message.isEmpty())
        message = QStringLiteral("The connection failed");
    if (!message.endsWith(QLatin1Char('.')) && !message.endsWith(QLatin1Char('!')) && !message.endsWith(QLatin1Char('?')))
        message += QLatin1Char('.');
    return message;
}

} // namespace velmor
