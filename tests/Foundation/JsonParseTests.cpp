// ParseJson builds its values itself (in time linear in the text), so it must build
// exactly what the JSON library's own builder does: the same members in the same order,
// a repeated name in its first place with its last value, and the same refusals.
#include "Foundation/Json.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

Json LibraryParse(const QByteArray& text)
{
    return Json::parse(text.cbegin(), text.cend(), nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/false);
}

// An object of `count` members "m0"… with "m1" repeated at the end.
QByteArray WideWithRepeat(int count)
{
    QByteArray text = "{";
    for (int i = 0; i < count; ++i)
        text += "\"m" + QByteArray::number(i) + "\": " + QByteArray::number(i) + ", ";
    return text + "\"m1\": \"last\"}";
}

TEST(ParseJsonTest, BuildsWhatTheLibrarysBuilderBuilds)
{
    const QByteArray texts[] = {
        "{}", "[]", "null", "true", " -12 ", "18446744073709551615", "1.5e3", "\"t\\u00e9xt\"",
        "\xEF\xBB\xBF{\"a\": 1}",
        R"({"b": 1, "a": [1, {"z": null, "y": [[], {}]}], "c": {"d": {"e": "f"}}})",
        R"({"a": 1, "b": 2, "a": {"x": 1}, "b": [3]})",
        R"([{"a": 1, "a": 2}, {"a": 3}])",
        WideWithRepeat(15), WideWithRepeat(16), WideWithRepeat(17), WideWithRepeat(100),
        "{\"outer\": " + WideWithRepeat(40) + ", \"outer\": " + WideWithRepeat(20) + "}",
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.left(80).toStdString());
        // Objects keep their members in order, and compare in order.
        EXPECT_EQ(ParseJson(text), LibraryParse(text));
    }
}

TEST(ParseJsonTest, RefusesWhatTheLibrarysBuilderRefuses)
{
    const QByteArray texts[] = {"", "{", "{\"a\": 1,}", "[1, 2,]", "/* note */ {}", "{} {}", "{'a': 1}", "{\"a\": 01}",
                                "\"\xC3\"", "[[[[]]]", "{\"a\" 1}"};
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(LibraryParse(text), JsonException);
        EXPECT_THROW(ParseJson(text), JsonException);
    }
}

} // namespace
} // namespace velmor
