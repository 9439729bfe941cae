/*
 * Looks up request headers by scanning the list from front to back, and fills in simple scripted
 * answers. With two `Accept` lines, the single lookup stops at the first value while the list
 * lookup returns both.
 */
#include "fakehttp/FakeExchange.h"

namespace velmor::test {

std::optional<QByteArray> FakeRequest::Header(const QByteArray& name) const
{
    for (const auto& [key, value] : Headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QList<QByteArray> FakeRequest::HeaderValues(const QByteArray& name) const
{
    QList<QByteArray> values;
    for (const auto& [key, value] : Headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values;
}

// Fields not set here keep their defaults, so the result serves one request, without delay or
// fault, unless the caller changes it.
FakeExchange Answer(const QByteArray& method, const QByteArray& target, int status, const QByteArray& body)
{
    FakeExchange exchange;
    exchange.Method = method;
    exchange.Target = target;
    exchange.Status = status;
    exchange.Body = body;
    if (!body.isEmpty())
        exchange.Headers = {{"Content-Type", "application/json; charset=utf-8"}};
    return exchange;
}

} // namespace velmor::test
