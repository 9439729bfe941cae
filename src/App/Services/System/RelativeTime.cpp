/*
 * Turns a moment into a short age by testing ever larger units, and into a calendar date once the
 * age reaches a week.
 */
#include "App/Services/System/RelativeTime.h"

#include <QLocale>

namespace velmor {

namespace {

// Ticks of 100 nanoseconds, 10,000,000 to the second; the larger units are built from this one.
constexpr std::int64_t TicksPerMinute = 600'000'000;
constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;
constexpr std::int64_t TicksPerWeek = 7 * TicksPerDay;

} // namespace

QString RelativeTime::Format(const TimePoint& time, const TimePoint& now)
{
    // Negative for a future time, which the first test therefore catches. The divisions below drop
    // the remainder: 119 seconds give "1m" and 90 minutes "1h".
    const std::int64_t age = (now - time).count();
    if (age < TicksPerMinute)
        return QStringLiteral("now");
    if (age < TicksPerHour)
        return QString::number(age / TicksPerMinute) + QLatin1Char('m');
    if (age < TicksPerDay)
        return QString::number(age / TicksPerHour) + QLatin1Char('h');
    if (age < TicksPerWeek)
        return QString::number(age / TicksPerDay) + QLatin1Char('d');
    // Both dates are taken at the same UTC offset, so that the year comparison cannot be upset by
    // two clocks around New Year.
    const QDate date = time.ToOffset(now.OffsetMinutes()).ToDateTime().date();
    const QDate today = now.ToDateTime().date();
    const QString pattern = date.year() == today.year() ? QStringLiteral("d MMM") : QStringLiteral("d MMM yyyy");
    return QLocale().toString(date, pattern);
}

} // namespace velmor
