#include "HeldReadRepository.h"

#include "Foundation/Wakeup.h"

namespace velmor::test {

// A held read ignores its stop token on purpose: it comes back with the old file's bytes
// after a newer open started, as a slow git would.
QCoro::Task<QByteArray> HeldReadRepository::ReadAsync(FileVersion version, std::stop_token token)
{
    ++m_inFlight;
    const bool held = version.ObjectId && m_held.contains(*version.ObjectId);
    if (held && !m_released) {
        ++m_waiting;
        Wakeup wakeup;
        wakeup.WakeOn(this, &HeldReadRepository::Released);
        while (!m_released)
            co_await wakeup.Wait();
        --m_waiting;
    }
    const std::stop_token readToken = held ? std::stop_token() : token;
    try {
        QByteArray bytes = co_await m_inner->ReadAsync(std::move(version), readToken);
        --m_inFlight;
        co_return bytes;
    } catch (...) {
        --m_inFlight;
        throw;
    }
}

} // namespace velmor::test
