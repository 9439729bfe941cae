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

} // namespace velmor::test
