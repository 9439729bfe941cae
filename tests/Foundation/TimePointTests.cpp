/*
 * Parses ISO 8601 text into time points and checks the printed form, comparison across offsets and
 * the lower bound. Parsing yields an optional, so each test checks that it holds a value before
 * reading through it or compares the optional as a whole.
 */
#include "Foundation/TimePoint.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

struct ParseCase
{
    const char* text;
    const char* printed; // empty: the text must not parse
};

TEST(TimePoint, ParsesAndPrintsIsoForms)
{
    // Printing keeps the offset and pads the fraction to seven digits, so ".5+01:30" becomes
    // ".5000000+01:30". Text without an offset reads as +00:00. An eighth fraction digit or a day
    // the month lacks fails the parse.
    const ParseCase cases[] = {
        {"2026-12-16T22:18:57.1234567+00:00", "2026-12-16T22:18:57.1234567+00:00"},
        {"2026-12-16T22:18:57Z", "2026-12-16T22:18:57.0000000+00:00"},
        {"2026-12-16T22:18:57.5+01:30", "2026-12-16T22:18:57.5000000+01:30"},
        {"2026-12-16T22:18:57.123-05:00", "2026-12-16T22:18:57.1230000-05:00"},
        {"1969-12-31T23:59:59.9999999Z", "1969-12-31T23:59:59.9999999+00:00"},
        {"2026-12-16T22:18:57", "2026-12-16T22:18:57.0000000+00:00"},
        {"2026-02-30T00:00:00Z", ""},
        {"2026-12-16T22:18:57.12345678Z", ""},
        {"yesterday", ""},
    };
    for (const ParseCase& row : cases) {
        const auto parsed = TimePoint::TryParse(QString::fromLatin1(row.text));
        if (*row.printed == '\0') {
            EXPECT_FALSE(parsed.has_value()) << row.text;
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << row.text;
        EXPECT_EQ(parsed->ToIsoString(), QString::fromLatin1(row.printed)) << row.text;
    }
}

TEST(TimePoint, EqualityComparesInstantsAcrossOffsets)
{
    const auto utc = TimePoint::TryParse("2026-12-16T12:00:00Z");
    const auto plusOne = TimePoint::TryParse("2026-12-16T13:00:00+01:00");
    ASSERT_TRUE(utc && plusOne);
    // 13:00 at +01:00 is 12:00 UTC, so the two are equal although their offsets differ.
    EXPECT_EQ(*utc, *plusOne);
    EXPECT_EQ(plusOne->OffsetMinutes(), 60);
    EXPECT_LT(*utc, *utc + TimePoint::Ticks(1));
    EXPECT_EQ(utc->ToUnixSeconds(), plusOne->ToDateTime().toSecsSinceEpoch());
}

TEST(TimePoint, MinValueIsTheFirstInstantOfYearOne)
{
    EXPECT_EQ(TimePoint::MinValue().ToIsoString(), QStringLiteral("0001-01-01T00:00:00.0000000+00:00"));
    EXPECT_EQ(TimePoint::TryParse(QStringLiteral("0001-01-01T00:00:00Z")), TimePoint::MinValue());
}

} // namespace
} // namespace velmor
