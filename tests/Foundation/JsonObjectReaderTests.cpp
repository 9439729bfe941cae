/*
 * Reads members of parsed JSON objects through a reader that either matches names exactly or
 * ignores case, and checks what each gives for missing, repeated, null and out-of-range members.
 * The two kinds differ in more than matching: a missing time has a different value in each.
 */
#include "Foundation/JsonObjectReader.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

Json Parse(const char* text)
{
    return ParseJson(QByteArray(text));
}

TEST(JsonObjectReader, IgnoringCaseMatchesAnyCaseAndTheLastOfSuchNamesCounts)
{
    const Json object = Parse(R"({"Login": "first", "LOGIN": "second", "html_URL": "u", "Größe": 1, "merged_at": null})");
    const JsonObjectReader reader = JsonObjectReader::IgnoringCase(object, "user");
    EXPECT_EQ(reader.Text("login"), QStringLiteral("second"));
    EXPECT_EQ(reader.Text("html_url"), QStringLiteral("u"));
    EXPECT_EQ(reader.Int32("GRÖSSE"), 0) << "no member of that name (a folded ß is not an ss here)";
    // Ö matches ö, so case folding reaches beyond ASCII.
    EXPECT_EQ(reader.Int32("gRÖße"), 1);
    EXPECT_FALSE(reader.OptionalTime("merged_at"));

    const JsonObjectReader exact(object, "user");
    // The exact reader finds no lower-case "login" and gives a null string instead of failing.
    EXPECT_EQ(exact.Text("login"), QString());
    EXPECT_EQ(exact.Text("Login"), QStringLiteral("first"));
}

TEST(JsonObjectReader, IgnoringCaseReadsAMissingTimeAsTheEarliestPoint)
{
    const Json object = Parse(R"({"created_at": "2026-01-02T03:04:05Z"})");
    EXPECT_EQ(JsonObjectReader::IgnoringCase(object, "x").Time("updated_at"), TimePoint::MinValue());
    EXPECT_EQ(JsonObjectReader(object, "x").Time("updated_at"), TimePoint());
    EXPECT_EQ(JsonObjectReader::IgnoringCase(object, "x").Time("Created_At"), TimePoint::TryParse(QStringLiteral("2026-01-02T03:04:05Z")));
}

TEST(JsonObjectReader, NumbersMustBeJsonNumbersInRange)
{
    struct Case
    {
        const char* Json;
        std::optional<std::int64_t> Int64; // none: reading fails
        std::optional<int> Int32;
    };
    // The third row is one above the largest 64-bit value and the fourth one below the smallest
    // 32-bit value. A missing member reads as 0, but an explicit null fails.
    const Case cases[] = {
        {R"({"id": 7})", 7, 7},
        {R"({"id": 9223372036854775807})", INT64_MAX, std::nullopt},
        {R"({"id": 9223372036854775808})", std::nullopt, std::nullopt},
        {R"({"id": -2147483649})", -2147483649LL, std::nullopt},
        {R"({"id": "7"})", std::nullopt, std::nullopt},
        {R"({"id": 7.5})", std::nullopt, std::nullopt},
        {R"({"id": null})", std::nullopt, std::nullopt},
        {R"({})", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Json);
        const Json object = Parse(c.Json);
        const JsonObjectReader reader = JsonObjectReader::IgnoringCase(object, "x");
        if (c.Int64)
            EXPECT_EQ(reader.Int64("ID"), *c.Int64);
        else
            EXPECT_THROW(reader.Int64("ID"), JsonException);
        if (c.Int32)
            EXPECT_EQ(reader.Int32("ID"), *c.Int32);
        else
            EXPECT_THROW(reader.Int32("ID"), JsonException);
    }
    // The optional form takes the same null as no value, where the plain one throws.
    const Json null = Parse(R"({"id": null})");
    EXPECT_FALSE(JsonObjectReader::IgnoringCase(null, "x").OptionalInt64("id"));
}

} // namespace
} // namespace velmor
