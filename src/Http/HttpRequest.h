#pragma once

#include "Http/HttpHeaders.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace velmor {

// The body of a request and its media type ("application/json; charset=utf-8"; empty for
// none).
struct HttpContent
{
    QByteArray Body;
    QString ContentType;
};

// Makes a fresh body for each attempt of a request: a retry or a repetition after a
// refused credential sends a new copy rather than a body already consumed.
using HttpContentFactory = std::function<HttpContent()>;

struct HttpRequest
{
    // "GET", "POST", … exactly as sent.
    QString Method = QStringLiteral("GET");
    // The address in its encoded form, parsed strictly and sent byte for byte: "%2F" stays
    // "%2F". A relative address is resolved against the client's base address.
    QString Url;
    HttpHeaders Headers;
    // None for a request without a body.
    HttpContentFactory ContentFactory;
};

} // namespace velmor
