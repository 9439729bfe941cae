/*
 * Serves a request body held in memory as a device that is open for reading from construction on.
 */
#include "Http/OneShotBody.h"

#include <algorithm>
#include <cstring>

namespace velmor {

OneShotBody::OneShotBody(QByteArray body, QObject* parent)
    : QIODevice(parent)
    , m_body(std::move(body))
{
    open(QIODevice::ReadOnly);
}

qint64 OneShotBody::readData(char* data, qint64 maxSize)
{
    const qint64 left = m_body.size() - pos();
    const qint64 count = std::min(left, maxSize);
    // At the end, -1 reports that nothing more will come; 0 answers a read of no bytes while some
    // are left.
    if (count <= 0)
        return left <= 0 ? -1 : 0;
    std::memcpy(data, m_body.constData() + pos(), static_cast<std::size_t>(count));
    return count;
}

qint64 OneShotBody::writeData(const char*, qint64)
{
    return -1;
}

} // namespace velmor
