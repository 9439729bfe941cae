/*
 * Joins two triggers, the timer and the outer token, into one stop source; only the timer also
 * sets the expired flag.
 */
#include "Http/HttpDeadline.h"

#include <QString>

namespace velmor {

HttpDeadline::HttpDeadline(TimeProvider& time, std::optional<std::chrono::milliseconds> limit, std::stop_token outer)
    : m_limit(limit)
    , m_outer(std::move(outer), ForwardStop{this})
{
    if (!m_limit)
        return;
    m_timer = time.CreateTimer(
        [this] {
            // Set before the stop is requested, because stop callbacks run inside `request_stop`
            // and may already ask `Expired`.
            m_expired = true;
            m_source.request_stop();
        },
        *m_limit, std::chrono::milliseconds(0));
}

QString HttpDeadline::DescribeDuration(std::chrono::milliseconds duration)
{
    const qint64 ms = duration.count();
    // 60000 ms reads "60 seconds", but 1500 ms stays "1500 milliseconds".
    if (ms % 1000 == 0)
        return ms == 1000 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(ms / 1000);
    return ms == 1 ? QStringLiteral("1 millisecond") : QStringLiteral("%1 milliseconds").arg(ms);
}

QString HttpDeadline::Describe() const
{
    if (!m_limit)
        return QStringLiteral("The request did not complete in time.");
    return QStringLiteral("The request did not complete within %1.").arg(DescribeDuration(*m_limit));
}

} // namespace velmor
