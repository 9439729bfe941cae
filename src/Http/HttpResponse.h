#pragma once

#include "Http/HttpHeaders.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmor {

class HttpDeadline;
struct TransportAnswer;

// An answer whose status line and headers have arrived. The body is read on demand;
// until then it stays on the connection, and an answer that is dropped unread is
// discarded. Whatever time limit still bounds the exchange (the client's time-out, the
// pipeline's total time-out) also bounds reading the body. Move-only.
class HttpResponse
{
public:
    HttpResponse(TransportAnswer answer, std::vector<std::shared_ptr<HttpDeadline>> limits);
    HttpResponse(HttpResponse&&) noexcept;
    HttpResponse& operator=(HttpResponse&&) noexcept;
    ~HttpResponse();

    int StatusCode() const;
    bool IsSuccessStatusCode() const { return StatusCode() >= 200 && StatusCode() <= 299; }
    // The phrase the server sent, else the standard one of the code, else empty.
    const QString& ReasonPhrase() const;
    // The answer's header lines; lines repeated under one name arrive joined with ", ".
    const HttpHeaders& Headers() const;
    // The header's value, repeated lines joined with ", "; none when absent.
    std::optional<QString> Header(const QString& name) const;
    // The value of the header's first line. Repeated lines arrive joined, so this is the
    // text before the first comma: read values that may hold a comma (dates) with
    // `Header`.
    std::optional<QString> FirstValue(const QString& name) const;
    // The address that answered, after any redirects (never the loopback stand-in).
    const QUrl& Url() const;

    // The whole body. Fails with IOException when the connection breaks before its end
    // (a truncated body) or a time limit of the exchange runs out while reading, and with
    // OperationCanceledException when the token stops. A second call returns the same
    // bytes.
    QCoro::Task<QByteArray> ReadBodyAsync(std::stop_token token);

    // Drops the body unread and releases the connection's share of the exchange.
    void Discard();

private:
    friend class HttpClient;

    enum class BodyFailure { None, Broken, Expired, Cancelled };
    struct BodyRead
    {
        QByteArray Body;
        BodyFailure Failure = BodyFailure::None;
        QString Message;
    };
    QCoro::Task<BodyRead> ReadBodyCoreAsync(std::stop_token token);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace velmor
