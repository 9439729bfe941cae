#pragma once

#include "Foundation/TimeProvider.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

namespace velmor {

// A time limit on part of an exchange. Its token stops when the limit passes or when the
// outer token stops, so whatever waits on it gives up either way; `Expired` then tells
// the time-out apart from a cancellation that came from outside. No limit: it only
// follows the outer token.
class HttpDeadline
{
public:
    HttpDeadline(TimeProvider& time, std::optional<std::chrono::milliseconds> limit, std::stop_token outer);
    HttpDeadline(const HttpDeadline&) = delete;
    HttpDeadline& operator=(const HttpDeadline&) = delete;

    std::stop_token Token() const { return m_source.get_token(); }
    bool Expired() const { return m_expired.load(); }
    std::optional<std::chrono::milliseconds> Limit() const { return m_limit; }

    // "The request did not complete within 60 seconds."-style text naming the limit.
    QString Describe() const;
    static QString DescribeDuration(std::chrono::milliseconds duration);

private:
    struct ForwardStop
    {
        HttpDeadline* self;
        void operator()() const { self->m_source.request_stop(); }
    };

    std::optional<std::chrono::milliseconds> m_limit;
    std::stop_source m_source;
    std::atomic<bool> m_expired{false};
    std::stop_callback<ForwardStop> m_outer;
    std::unique_ptr<ITimer> m_timer;
};

} // namespace velmor
