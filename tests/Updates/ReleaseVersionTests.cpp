/*
 * Pins down how release version texts are read, printed, ordered and tested for equality, first
 * through the class and then through the command-line probe. Parsing gives an empty optional for a
 * refused text, so each test settles that question before it uses the version. Ordering and
 * equality are checked separately because they disagree on purpose: two versions may rank the same
 * and still be unequal.
 */
#include "Updates/ReleaseVersion.h"

#include "common/ProbeRun.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Decodes as UTF-8 because one refused text starts with a digit outside ASCII.
std::optional<ReleaseVersion> Parse(const char* text)
{
    return ReleaseVersion::TryParse(QString::fromUtf8(text));
}

TEST(ReleaseVersionTest, ParsesAndPrintsVersions)
{
    struct Case
    {
        const char* Text;
        const char* Printed;
        std::optional<UpdateChannel> Channel;
    };
    // Surrounding spaces and the build part are dropped, a missing patch becomes 0, and leading
    // zeros vanish from the three numbers but stay in a prerelease such as "rc.01". Only the exact
    // prerelease "beta" gives the Beta channel; "Beta" and "beta.1" give none. 2147483647 is the
    // largest signed 32-bit value.
    const Case cases[] = {
        {"  1.4.2-beta+build.7 ", "1.4.2-beta", UpdateChannel::Beta},
        {"1.4", "1.4.0", UpdateChannel::Stable},
        {"01.002.0003", "1.2.3", UpdateChannel::Stable},
        {"1.2.3-beta-2", "1.2.3-beta-2", std::nullopt},
        {"1.2.3-beta.1", "1.2.3-beta.1", std::nullopt},
        {"1.2.3-Beta", "1.2.3-Beta", std::nullopt},
        {"1.2.3-rc.01", "1.2.3-rc.01", std::nullopt},
        {"2147483647.0.0+meta", "2147483647.0.0", UpdateChannel::Stable},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Text);
        const std::optional<ReleaseVersion> version = Parse(entry.Text);
        ASSERT_TRUE(version);
        EXPECT_EQ(version->ToString(), QString::fromUtf8(entry.Printed));
        EXPECT_EQ(version->Channel(), entry.Channel);
    }
    const std::optional<ReleaseVersion> beta = Parse("1.4.2-beta+build.7");
    EXPECT_EQ(beta->Major(), 1);
    EXPECT_EQ(beta->Minor(), 4);
    EXPECT_EQ(beta->Patch(), 2);
    EXPECT_EQ(beta->Prerelease(), QStringLiteral("beta"));
}

TEST(ReleaseVersionTest, RefusesTextsThatAreNotVersions)
{
    // 2147483648 is one more than the largest accepted number, so it is refused and not wrapped.
    // Spaces are allowed around the text but not within it, and no dot-separated part of a
    // prerelease may be empty.
    for (const char* text : {"", "   ", "1", "1.2.3.4", "1..3", "v1.2.3", "1.2.-3", "1.2.3-", "1.2.3-rc..1", "1.2.3-.rc",
                             "1.2.3-rc.", "2147483648.0.0", "1.2.3-+meta", "1.+2.3", " 1 .2.3", "1.2.x", "1.2.3 beta",
                             "١.2.3"})
        EXPECT_FALSE(Parse(text)) << text;
}

TEST(ReleaseVersionTest, OrdersBySemanticVersioningPrecedence)
{
    // Must stay strictly ascending, because the expected sign comes from the positions alone. All
    // 144 ordered pairs are compared, which covers both directions and each version with itself.
    // "beta.2" stands before "beta.11" since digit parts compare as numbers.
    const char* ascending[] = {"0.9.9",         "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
                               "1.0.0-beta.2",  "1.0.0-beta.11", "1.0.0-rc.1",  "1.0.0",            "1.0.1",
                               "1.1.0",         "2.0.0"};
    for (size_t low = 0; low < std::size(ascending); ++low)
        for (size_t high = 0; high < std::size(ascending); ++high) {
            const int expected = low < high ? -1 : (low > high ? 1 : 0);
            const int sign = Parse(ascending[low])->CompareTo(Parse(ascending[high]));
            EXPECT_EQ(sign < 0 ? -1 : (sign > 0 ? 1 : 0), expected) << ascending[low] << " vs " << ascending[high];
        }
    // Ordinal: upper case before lower case; a digit run too long for 64 bits is text.
    EXPECT_LT(Parse("1.0.0-Beta")->CompareTo(Parse("1.0.0-alpha")), 0);
    // The right side is the largest signed 64-bit value and still a number; numbers rank below
    // text, so the longer run is greater.
    EXPECT_GT(Parse("1.0.0-99999999999999999999")->CompareTo(Parse("1.0.0-9223372036854775807")), 0);
    // Any version ranks above an absent one, even a prerelease.
    EXPECT_GT(Parse("1.0.0-alpha")->CompareTo(std::nullopt), 0);
}

TEST(ReleaseVersionTest, EqualityIsStricterThanPrecedence)
{
    struct Case
    {
        const char* Left;
        const char* Right;
        int Sign;
        bool Equal;
    };
    // "rc.01" and "rc.1" have the same numeric value, hence sign 0, but their texts differ and so
    // they are unequal. Build data counts for neither, which makes "1.4" equal to "1.4.0+build".
    const Case cases[] = {
        {"1.0.0-rc.01", "1.0.0-rc.1", 0, false},
        {"1.4", "1.4.0+build", 0, true},
        {"1.0.0-RC.1", "1.0.0-rc.1", -1, false},
        {"1.0.0", "1.0.0-0", 1, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::string(entry.Left) + " vs " + entry.Right);
        const ReleaseVersion left = *Parse(entry.Left);
        const ReleaseVersion right = *Parse(entry.Right);
        const int sign = left.CompareTo(right);
        EXPECT_EQ(sign < 0 ? -1 : (sign > 0 ? 1 : 0), entry.Sign);
        EXPECT_EQ(left == right, entry.Equal);
        // Equal versions must hash alike to work as keys; unequal ones may collide, so nothing is
        // asked of them.
        if (entry.Equal) {
            EXPECT_EQ(qHash(left), qHash(right));
        }
    }
}

TEST(ReleaseVersionProbeTest, ParsesAndComparesFromTheCommandLine)
{
    struct Case
    {
        QStringList Arguments;
        int ExitCode;
        QByteArray Output;
        QString Error;
    };
    // Parsing prints the version and then its channel, or "none". A refused text exits with 1,
    // leaves the output empty and puts its message on the error stream. Comparing exits with 0
    // even for unequal versions, so the answer has to be read from the output.
    const Case cases[] = {
        {{QStringLiteral("version-parse"), QStringLiteral(" 1.4.2-beta+b ")}, 0, "1.4.2-beta\nBeta\n", {}},
        {{QStringLiteral("version-parse"), QStringLiteral("2.0")}, 0, "2.0.0\nStable\n", {}},
        {{QStringLiteral("version-parse"), QStringLiteral("2.0.0-rc.1")}, 0, "2.0.0-rc.1\nnone\n", {}},
        {{QStringLiteral("version-parse"), QStringLiteral("v2")}, 1, "", QStringLiteral("'v2' is not a release version.\n")},
        {{QStringLiteral("version-compare"), QStringLiteral("1.0.0-rc.01"), QStringLiteral("1.0.0-rc.1")}, 0, "0 unequal\n", {}},
        {{QStringLiteral("version-compare"), QStringLiteral("1.0.0-beta.2"), QStringLiteral("1.0.0-beta.11")}, 0, "-1 unequal\n", {}},
        {{QStringLiteral("version-compare"), QStringLiteral("1.4"), QStringLiteral("1.4.0")}, 0, "0 equal\n", {}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Arguments.join(QLatin1Char(' ')).toStdString());
        const test::ProbeResult result = test::RunProbe(entry.Arguments);
        EXPECT_EQ(result.ExitCode, entry.ExitCode);
        EXPECT_EQ(result.Output, entry.Output);
        EXPECT_EQ(result.Error, entry.Error);
    }
}

} // namespace
} // namespace velmor
