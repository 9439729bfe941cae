/*
 * Turns the text of a Retry-After header into a wait in milliseconds. A value made of ASCII digits
 * is taken as seconds. Other text goes to the date parser, whose result is measured against the
 * caller's current time. Malformed or out-of-range input comes back as no value rather than as an
 * exception, so callers can tell "no usable header" from a wait of zero.
 */
#include "Http/RetryAfter.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace velmor {

namespace {

// The position in the list plus one: "Jan" gives 1, "Dec" gives 12. An unknown name such as "Foo"
// is found at -1 and so gives 0, which the date parser refuses. The match is case-sensitive.
int MonthNumber(const QString& name)
{
    static const QStringList months = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                       QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                       QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                       QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return static_cast<int>(months.indexOf(name)) + 1;
}

} // namespace

std::optional<TimePoint> ParseHttpDate(const QString& text)
{
    // IMF-fixdate "Sun, 06 Nov 1994 08:49:37 GMT", RFC 850 "Sunday, 06-Nov-94 08:49:37 GMT"
    // and asctime "Sun Nov  6 08:49:37 1994". The day name is not checked against the date.
    static const QRegularExpression imf(QStringLiteral(R"(^[A-Z][a-z]{2}, (\d{2}) ([A-Z][a-z]{2}) (\d{4}) (\d{2}):(\d{2}):(\d{2}) GMT$)"));
    static const QRegularExpression rfc850(QStringLiteral(R"(^[A-Z][a-z]+, (\d{2})-([A-Z][a-z]{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2}) GMT$)"));
    static const QRegularExpression asctime(QStringLiteral(R"(^[A-Z][a-z]{2} ([A-Z][a-z]{2}) ( \d|\d{2}) (\d{2}):(\d{2}):(\d{2}) (\d{4})$)"));

    const QString trimmed = text.trimmed();
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (const QRegularExpressionMatch m = imf.match(trimmed); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = MonthNumber(m.captured(2));
        year = m.captured(3).toInt();
        hour = m.captured(4).toInt();
        minute = m.captured(5).toInt();
        second = m.captured(6).toInt();
    } else if (const QRegularExpressionMatch m = rfc850.match(trimmed); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = MonthNumber(m.captured(2));
        // Two-digit years lie within fifty years of the year 2000.
        year = m.captured(3).toInt();
        // So 49 becomes 2049 and 50 becomes 1950.
        year += year < 50 ? 2000 : 1900;
        hour = m.captured(4).toInt();
        minute = m.captured(5).toInt();
        second = m.captured(6).toInt();
    } else if (const QRegularExpressionMatch m = asctime.match(trimmed); m.hasMatch()) {
        month = MonthNumber(m.captured(1));
        // A one-digit day is padded with a space in this form, so " 6" is captured and trimmed to
        // "6".
        day = m.captured(2).trimmed().toInt();
        hour = m.captured(3).toInt();
        minute = m.captured(4).toInt();
        second = m.captured(5).toInt();
        year = m.captured(6).toInt();
    } else {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // The patterns check only the shape. A 31 Feb, an hour of 24 or a second of 60 matches them
    // and is turned away here.
    if (month == 0 || !date.isValid() || !time.isValid())
        return std::nullopt;
    return TimePoint::FromDateTime(QDateTime(date, time, Qt::UTC));
}

std::optional<std::chrono::milliseconds> ParseRetryAfter(const QString& value, TimePoint now)
{
    const QString trimmed = value.trimmed();
    // Checked by hand because toLongLong also takes a sign: "-5" must not become a negative wait.
    // An empty value is not a number either.
    const bool digitsOnly = !trimmed.isEmpty()
        && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (digitsOnly) {
        bool ok = false;
        const qlonglong seconds = trimmed.toLongLong(&ok);
        // The result is in milliseconds, so the seconds are bounded before the conversion
        // multiplies them by 1000 and overflows 64 bits.
        if (!ok || seconds > std::numeric_limits<qlonglong>::max() / 1000)
            return std::nullopt;
        return std::chrono::seconds(seconds);
    }
    const std::optional<TimePoint> date = ParseHttpDate(trimmed);
    if (!date)
        return std::nullopt;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*date - now);
    return std::max(wait, std::chrono::milliseconds(0));
}

} // namespace velmor
