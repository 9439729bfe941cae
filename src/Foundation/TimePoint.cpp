/*
 * Converts between text, QDateTime, Unix seconds and a signed count of 100-nanosecond ticks since
 * 1970 in UTC, which is what a point stores beside its offset in minutes. The offset never shifts
 * the stored instant: parsing subtracts it from the written local time, and formatting adds it
 * back. Conversions to coarser units round towards the past, so that points before 1970 behave
 * like later ones.
 */
#include "Foundation/TimePoint.h"

#include <QRegularExpression>

namespace velmor {

namespace {

constexpr std::int64_t TicksPerSecond = 10'000'000;
constexpr std::int64_t TicksPerMillisecond = 10'000;
constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;

// Floor division, so that points before 1970 keep a fraction in [0, 1) second.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor)
{
    std::int64_t quotient = value / divisor;
    // C++ division truncates towards zero, so an inexact negative quotient is one too high: -1 /
    // 10'000'000 gives 0 and becomes -1.
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --quotient;
    return quotient;
}

} // namespace

TimePoint TimePoint::FromDateTime(const QDateTime& dateTime)
{
    return FromUtcTicks(dateTime.toMSecsSinceEpoch() * TicksPerMillisecond, dateTime.offsetFromUtc() / 60);
}

TimePoint TimePoint::FromUnixSeconds(std::int64_t seconds, int offsetMinutes)
{
    return FromUtcTicks(seconds * TicksPerSecond, offsetMinutes);
}

std::int64_t TimePoint::ToUnixSeconds() const
{
    return FloorDivide(m_utcTicks, TicksPerSecond);
}

QDateTime TimePoint::ToDateTime() const
{
    // Drops the ticks below a millisecond, so a point converted to QDateTime and back can come out
    // up to 9'999 ticks earlier.
    const qint64 msecs = FloorDivide(m_utcTicks, TicksPerMillisecond);
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, m_offsetMinutes * 60);
}

std::optional<TimePoint> TimePoint::TryParse(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,7}))?(Z|[+-]\d{2}:?\d{2})?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;

    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;

    std::int64_t fractionTicks = 0;
    // Padding on the right turns the digits into ticks: "5" becomes "5000000", half a second.
    if (const QString fraction = match.captured(7); !fraction.isEmpty())
        fractionTicks = fraction.leftJustified(7, QLatin1Char('0')).toLongLong();

    int offsetMinutes = 0;
    if (const QString offset = match.captured(8); !offset.isEmpty() && offset.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        // Without the colon both spellings have the same positions: "+01:30" and "+0130" give
        // hours 01 and minutes 30.
        const QString digits = QString(offset).remove(QLatin1Char(':'));
        const int hours = digits.mid(1, 2).toInt();
        const int minutes = digits.mid(3, 2).toInt();
        if (hours > 14 || minutes > 59)
            return std::nullopt;
        offsetMinutes = (hours * 60 + minutes) * (digits.startsWith(QLatin1Char('-')) ? -1 : 1);
    }

    const std::int64_t localSeconds = QDateTime(date, QTime(0, 0), Qt::UTC).toSecsSinceEpoch()
                                      + hour * 3600 + minute * 60 + second;
    // The written time is local, so 22:18 at +01:00 is stored as 21:18 UTC.
    const std::int64_t utcTicks = localSeconds * TicksPerSecond + fractionTicks - offsetMinutes * TicksPerMinute;
    return FromUtcTicks(utcTicks, offsetMinutes);
}

QString TimePoint::ToIsoString() const
{
    const std::int64_t localTicks = m_utcTicks + m_offsetMinutes * TicksPerMinute;
    const std::int64_t seconds = FloorDivide(localTicks, TicksPerSecond);
    // Never negative, thanks to the floor: at -1 tick, `seconds` is -1 and this is 9'999'999.
    const std::int64_t fraction = localTicks - seconds * TicksPerSecond;
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    // The sign is written separately; dividing -330 itself would put a minus on both hours and
    // minutes.
    const int offset = std::abs(m_offsetMinutes);
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('.')
           + QStringLiteral("%1").arg(fraction, 7, 10, QLatin1Char('0'))
           + (m_offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
           + QStringLiteral("%1:%2").arg(offset / 60, 2, 10, QLatin1Char('0')).arg(offset % 60, 2, 10, QLatin1Char('0'));
}

} // namespace velmor
