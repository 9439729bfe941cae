/*
 * Holds an answer whose body is still on the connection and takes that body from it once. The
 * constructor copies status, phrase and headers out of the reply, so they stay readable after the
 * reply is gone. ReadBodyCoreAsync waits for the reply's end, the caller's token or a deadline,
 * reports the outcome as a BodyRead value and keeps a complete body for later calls. ReadBodyAsync
 * turns that outcome into bytes or an exception.
 */
#include "Http/HttpResponse.h"

#include "Foundation/IOException.h"
#include "Foundation/InvalidOperationException.h"
#include "Foundation/OperationCanceledException.h"
#include "Http/HttpDeadline.h"
#include "Http/HttpStatusText.h"
#include "Http/HttpTransport.h"
#include "Foundation/Wakeup.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace velmor {

struct HttpResponse::Impl
{
    // Declared before Reply and so destroyed after it: the reply belongs to this transport's
    // network manager and must be let go first.
    std::shared_ptr<const HttpTransport> Transport;
    NetworkReplyPtr Reply;
    QUrl Url;
    int StatusCode = 0;
    QString ReasonPhrase;
    HttpHeaders Headers;
    std::vector<std::shared_ptr<HttpDeadline>> Limits;
    // Set only by a complete read. An empty body still counts as set, which tells it apart from
    // one that was never read.
    std::optional<QByteArray> Body;
};

namespace {

// Errors that QNetworkReply reports for an answer's status although the answer is
// complete. No proxy is used, so a 407 is the server's own answer too. Only a status of
// 400 or more causes them: on any other answer the same codes mean that the body could not
// be read or decoded (a corrupt or oversized compressed body), which is a failure.
bool IsStatusError(QNetworkReply::NetworkError error, int statusCode)
{
    const int code = static_cast<int>(error);
    if (statusCode < 400)
        return false;
    // A 404 reported as code 203 is thus a complete answer, while code 2, a closed connection, on
    // the same 404 is a real failure.
    return (code >= 201 && code <= 299) || code == QNetworkReply::ProtocolInvalidOperationError
        || (code >= 401 && code <= 499)
        || (code == QNetworkReply::ProxyAuthenticationRequiredError && statusCode == 407);
}

} // namespace

HttpResponse::HttpResponse(TransportAnswer answer, std::vector<std::shared_ptr<HttpDeadline>> limits)
    : m_impl(std::make_unique<Impl>())
{
    // Everything is read through this reference before answer.Reply is moved into m_impl below.
    QNetworkReply& reply = *answer.Reply;
    m_impl->StatusCode = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_impl->ReasonPhrase = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (m_impl->ReasonPhrase.isEmpty())
        m_impl->ReasonPhrase = StandardReasonPhrase(m_impl->StatusCode);
    for (const QNetworkReply::RawHeaderPair& pair : reply.rawHeaderPairs())
        m_impl->Headers.Add(QString::fromLatin1(pair.first), QString::fromLatin1(pair.second));
    m_impl->Transport = std::move(answer.Transport);
    m_impl->Reply = std::move(answer.Reply);
    m_impl->Url = std::move(answer.Url);
    m_impl->Limits = std::move(limits);
}

// Defaulted here because Impl is complete only in this file. A moved-from answer has no Impl, so
// its accessors must not be called.
HttpResponse::HttpResponse(HttpResponse&&) noexcept = default;
HttpResponse& HttpResponse::operator=(HttpResponse&&) noexcept = default;
HttpResponse::~HttpResponse() = default;

int HttpResponse::StatusCode() const
{
    return m_impl->StatusCode;
}

const QString& HttpResponse::ReasonPhrase() const
{
    return m_impl->ReasonPhrase;
}

const HttpHeaders& HttpResponse::Headers() const
{
    return m_impl->Headers;
}

std::optional<QString> HttpResponse::Header(const QString& name) const
{
    return m_impl->Headers.Get(name);
}

std::optional<QString> HttpResponse::FirstValue(const QString& name) const
{
    const std::optional<QString> joined = Header(name);
    if (!joined)
        return std::nullopt;
    // "a, b" gives "a". A header that is present but empty gives an empty string, not none.
    return joined->section(QLatin1Char(','), 0, 0).trimmed();
}

const QUrl& HttpResponse::Url() const
{
    return m_impl->Url;
}

void HttpResponse::Discard()
{
    // The status, the headers and a body already read stay available; only the reply and its
    // deadlines go.
    m_impl->Reply.reset();
    m_impl->Limits.clear();
}

QCoro::Task<HttpResponse::BodyRead> HttpResponse::ReadBodyCoreAsync(std::stop_token token)
{
    if (m_impl->Body)
        co_return BodyRead{*m_impl->Body};
    // A failed read drops the reply too, so calling again after a failure also ends here.
    if (!m_impl->Reply)
        throw InvalidOperationException(QStringLiteral("The answer's body was discarded before it was read."));
    QNetworkReply* reply = m_impl->Reply.get();
    // The copy keeps the deadlines alive through the wait and independent of the member list,
    // which Discard clears.
    const std::vector<std::shared_ptr<HttpDeadline>> limits = m_impl->Limits;
    const auto limitStopped = [&limits] {
        return std::any_of(limits.begin(), limits.end(), [](const auto& limit) { return limit->Token().stop_requested(); });
    };
    {
        Wakeup wakeup;
        wakeup.WakeOn(reply, &QNetworkReply::finished);
        const std::stop_callback onStop(token, wakeup.Waker());
        std::vector<std::unique_ptr<std::stop_callback<Wakeup::Caller>>> onLimits;
        for (const auto& limit : limits)
            onLimits.push_back(std::make_unique<std::stop_callback<Wakeup::Caller>>(limit->Token(), wakeup.Waker()));
        // The loop tests the state itself, not which hook fired, so a reply that finished before
        // the hooks were set is not waited for.
        while (!reply->isFinished() && !token.stop_requested() && !limitStopped())
            co_await wakeup.Wait();
    }
    // A finished reply wins over a token that stopped at the same time: its outcome is still
    // reported.
    if (!reply->isFinished()) {
        // A time limit of the exchange ran out, or the token given to SendAsync stopped,
        // which is the caller's own cancellation too.
        const auto expired = std::find_if(limits.begin(), limits.end(), [](const auto& limit) { return limit->Expired(); });
        // The caller's own stop takes precedence, so a deadline that expired as well is then not
        // reported as a time-out.
        const bool timedOut = !token.stop_requested() && expired != limits.end();
        const QString message = timedOut ? (*expired)->Describe() : QString();
        Discard();
        co_return BodyRead{{}, timedOut ? BodyFailure::Expired : BodyFailure::Cancelled, message};
    }
    if (reply->error() != QNetworkReply::NoError && !IsStatusError(reply->error(), m_impl->StatusCode)) {
        // Copied out first, because Discard lets go of the reply that holds the text.
        QString message = reply->errorString();
        if (!message.endsWith(QLatin1Char('.')))
            message += QLatin1Char('.');
        // Codes below 100 are the connection's own failures; the others, the content's.
        const bool connectionBroke = static_cast<int>(reply->error()) < 100;
        Discard();
        co_return BodyRead{{}, BodyFailure::Broken,
                           (connectionBroke ? QStringLiteral("The answer broke off before its end: ")
                                            : QStringLiteral("The answer's body could not be read: "))
                               + message};
    }
    // Stored before the reply is dropped, so that a second call is answered by the first check
    // above.
    m_impl->Body = reply->readAll();
    Discard();
    co_return BodyRead{*m_impl->Body};
}

QCoro::Task<QByteArray> HttpResponse::ReadBodyAsync(std::stop_token token)
{
    BodyRead read = co_await ReadBodyCoreAsync(token);
    switch (read.Failure) {
    case BodyFailure::None:
        co_return std::move(read.Body);
    case BodyFailure::Cancelled:
        throw OperationCanceledException();
    // Both arrive with a message ready for the caller and differ only in its text.
    case BodyFailure::Broken:
    case BodyFailure::Expired:
        break;
    }
    throw IOException(read.Message);
}

} // namespace velmor
