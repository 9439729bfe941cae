#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>

namespace velmor {

// A point in time with 100-nanosecond precision and the UTC offset it was written with.
// Stored files carry seven fractional digits, which QDateTime (milliseconds) cannot hold.
// Two points compare equal when they name the same instant, whatever their offsets.
class TimePoint
{
public:
    // 100-nanosecond ticks.
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    constexpr TimePoint() = default;

    // `utcTicks` counts 100-nanosecond intervals since 1970-01-01T00:00:00Z.
    static constexpr TimePoint FromUtcTicks(std::int64_t utcTicks, int offsetMinutes = 0)
    {
        TimePoint point;
        point.m_utcTicks = utcTicks;
        point.m_offsetMinutes = offsetMinutes;
        return point;
    }
    static TimePoint FromDateTime(const QDateTime& dateTime);
    static TimePoint FromUnixSeconds(std::int64_t seconds, int offsetMinutes = 0);

    // 0001-01-01T00:00:00+00:00, the earliest point services write: what a date missing
    // from their JSON reads as.
    static constexpr TimePoint MinValue() { return FromUtcTicks(-62'135'596'800LL * 10'000'000); }

    // Parses ISO 8601 "2026-12-16T22:18:57.1234567+01:00" (or "Z", or without fraction;
    // up to seven fractional digits; a missing offset means UTC).
    static std::optional<TimePoint> TryParse(const QString& text);

    std::int64_t UtcTicks() const { return m_utcTicks; }
    int OffsetMinutes() const { return m_offsetMinutes; }
    std::int64_t ToUnixSeconds() const;

    TimePoint ToUtc() const { return FromUtcTicks(m_utcTicks, 0); }
    TimePoint ToOffset(int offsetMinutes) const { return FromUtcTicks(m_utcTicks, offsetMinutes); }
    TimePoint operator+(Ticks delta) const { return FromUtcTicks(m_utcTicks + delta.count(), m_offsetMinutes); }
    TimePoint operator-(Ticks delta) const { return FromUtcTicks(m_utcTicks - delta.count(), m_offsetMinutes); }
    Ticks operator-(const TimePoint& other) const { return Ticks(m_utcTicks - other.m_utcTicks); }

    // Millisecond precision, in the point's own offset.
    QDateTime ToDateTime() const;

    // "2026-12-16T22:18:57.1234567+00:00": always seven fractional digits and the offset.
    QString ToIsoString() const;
    QString ToString() const { return ToIsoString(); }

    bool operator==(const TimePoint& other) const { return m_utcTicks == other.m_utcTicks; }
    std::strong_ordering operator<=>(const TimePoint& other) const { return m_utcTicks <=> other.m_utcTicks; }

private:
    std::int64_t m_utcTicks = 0;
    int m_offsetMinutes = 0;
};

} // namespace velmor
