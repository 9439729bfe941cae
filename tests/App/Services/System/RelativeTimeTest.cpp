/*
 * Drives RelativeTime::Format with fixed pairs of times and compares the exact short text, so no
 * case depends on the real clock. Ages below a week become a count with a unit, and older ones
 * become a date whose month names come from the default QLocale. The fixture therefore swaps that
 * process-wide locale before each of its tests and puts the earlier one back afterwards. The last
 * test gets its answer through test::RunProbe instead of a direct call.
 */
#include "App/Services/System/RelativeTime.h"

#include "common/ProbeRun.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// The parse result is dereferenced unchecked, so pass only text that TryParse accepts.
TimePoint Time(const char* text)
{
    return *TimePoint::TryParse(QString::fromLatin1(text));
}

class RelativeTimeTest : public testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void TearDown() override { QLocale::setDefault(m_locale); }

private:
    // Constructed with the fixture, before SetUp runs, so it holds the default locale that was in
    // force before the test.
    QLocale m_locale;
};

TEST_F(RelativeTimeTest, AgesAreTruncatedToTheirUnitAndAWeekOrMoreIsTheDate)
{
    using Ticks = TimePoint::Ticks;
    using std::chrono::days;
    using std::chrono::hours;
    using std::chrono::milliseconds;
    using std::chrono::minutes;
    using std::chrono::seconds;
    const TimePoint now = Time("2026-03-20T12:00:00+00:00");
    struct Row
    {
        const char* name;
        TimePoint time;
        const char* expected;
    };
    // Values sit on or just beside the unit limits: 119 seconds is almost two minutes and still
    // gives 1m, and one tick under an hour gives 59m where the full hour gives 1h.
    const Row rows[] = {
        {"59.9 seconds ago", now - std::chrono::duration_cast<Ticks>(milliseconds(59'900)), "now"},
        {"in the future", now + std::chrono::duration_cast<Ticks>(hours(5)), "now"},
        {"the same instant", now, "now"},
        {"exactly a minute ago", now - std::chrono::duration_cast<Ticks>(minutes(1)), "1m"},
        {"119 seconds ago", now - std::chrono::duration_cast<Ticks>(seconds(119)), "1m"},
        {"one tick short of an hour", now - (std::chrono::duration_cast<Ticks>(hours(1)) - Ticks(1)), "59m"},
        {"exactly an hour ago", now - std::chrono::duration_cast<Ticks>(hours(1)), "1h"},
        {"23 hours 59 minutes ago", now - std::chrono::duration_cast<Ticks>(hours(23) + minutes(59)), "23h"},
        {"exactly a day ago", now - std::chrono::duration_cast<Ticks>(days(1)), "1d"},
        {"6 days 23 hours ago", now - std::chrono::duration_cast<Ticks>(days(6) + hours(23)), "6d"},
        {"exactly a week ago", now - std::chrono::duration_cast<Ticks>(days(7)), "13 Mar"},
        {"8 days ago in the same year", now - std::chrono::duration_cast<Ticks>(days(8)), "12 Mar"},
        {"a time in the year before", Time("2025-12-28T09:00:00+00:00"), "28 Dec 2025"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RelativeTime::Format(row.time, now), QLatin1String(row.expected));
    }
    // Only 8 days lie between these two, yet the year is shown because it differs from the year of
    // now.
    EXPECT_EQ(RelativeTime::Format(Time("2025-12-28T09:00:00+00:00"), Time("2026-01-05T09:00:00+00:00")), QStringLiteral("28 Dec 2025"));
}

TEST_F(RelativeTimeTest, TheDateIsTheDayOnTheClockOfNow)
{
    // 22:30 UTC is already the next day at +02:00, and the next year on New Year's Eve.
    EXPECT_EQ(RelativeTime::Format(Time("2026-03-01T22:30:00Z"), Time("2026-03-20T10:00:00+02:00")), QStringLiteral("2 Mar"));
    EXPECT_EQ(RelativeTime::Format(Time("2025-12-31T22:30:00Z"), Time("2026-01-20T10:00:00+02:00")), QStringLiteral("1 Jan"));
    // Behind UTC the other way round: the year of now on its own clock is still 2025.
    EXPECT_EQ(RelativeTime::Format(Time("2025-12-01T10:00:00Z"), Time("2026-01-01T02:00:00Z").ToOffset(-5 * 60)),
              QStringLiteral("1 Dec"));
}

TEST_F(RelativeTimeTest, TheMonthNamesAreTheDefaultLocales)
{
    // Overrides the English locale from SetUp; TearDown undoes this change as well.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(RelativeTime::Format(Time("2024-10-05T10:00:00Z"), Time("2026-01-20T10:00:00Z")), QStringLiteral("5 Okt. 2024"));
}

TEST(RelativeTimeProbeTest, PrintsTheAge)
{
    // The age is 45 minutes, and the output carries a line end that Format itself does not return.
    const test::ProbeResult result = test::RunProbe({QStringLiteral("relative-time"), QStringLiteral("2026-03-20T11:15:00Z"),
                                                     QStringLiteral("2026-03-20T12:00:00+00:00")});
    EXPECT_EQ(result.Output, "45m\n");
}

} // namespace
} // namespace velmor
