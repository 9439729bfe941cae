// JsonTree reads large files in place of ParseJson, so it must accept and refuse the same
// texts and read members by the same rules as JsonObjectReader.
#include "Foundation/JsonObjectReader.h"
#include "Foundation/JsonTree.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Turns a refusal into false. Only JsonException counts as one; another exception type would
// escape and fail the test.
bool ParsesAsJson(const QByteArray& text)
{
    try {
        ParseJson(text);
        return true;
    } catch (const JsonException&) {
        return false;
    }
}

bool ParsesAsTree(const QByteArray& text)
{
    try {
        // Construction does the parsing, so the object itself is not needed afterwards.
        JsonTree tree(text);
        return true;
    } catch (const JsonException&) {
        return false;
    }
}

TEST(JsonTree, AcceptsAndRefusesWhatParseJsonDoes)
{
    // The explicit length of 5 keeps the NUL byte inside the text, where a plain literal would end
    // at it.
    const QByteArray texts[] = {
        "{}", "[]", "null", " 1 ", "-0", "1.5e3", "\"text\"", "\xEF\xBB\xBF{\"a\": 1}", "{\"a\": [1, {\"b\": null}]}",
        "", " ", "{", "{\"a\": 1,}", "[1, 2,]", "{\"a\": 1} // note", "/* note */ {}", "{} {}", "{}x", "{'a': 1}",
        "{\"a\": 01}", "{\"a\": +1}", "{\"a\": .5}", "{\"a\": NaN}", "\"\xC3\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"",
        "\"tab\there\"", "\"\\ud800\"", "\"\\x41\"", QByteArray("{}\0{}", 5), QByteArray("\"a\0b\"", 5), "[[[[[[[[[[]]]]]]]]]]",
    };
    for (const QByteArray& text : texts)
        EXPECT_EQ(ParsesAsTree(text), ParsesAsJson(text)) << text.toStdString();
}

TEST(JsonTree, ReadsMembersAsJsonObjectReaderDoes)
{
    const QByteArray text = R"({"text": "é", "none": null, "number": 7, "big": 2147483648, "negative": -2147483648, "fraction": 1.0,
                               "flag": true, "time": "2026-03-01T10:15:30.5+01:00", "twice": 1, "twice": 2, "object": {}, "array": []})";
    const JsonTree tree(text);
    const JsonTreeObjectReader fast(tree.Root(), "test object");
    const Json json = ParseJson(text);
    const JsonObjectReader reference(json, "test object");
    const char* const names[] = {"text", "none", "number", "big", "negative", "fraction", "flag", "time", "twice", "object", "array", "missing"};
    // Reduces a read to a string, with a failure as one more possible value, so that refusals are
    // compared the same way as results.
    const auto outcome = [](auto read) -> std::string {
        try {
            return read();
        } catch (const JsonException&) {
            return "fails";
        }
    };
    // Each name is read as each type, including wrong ones, so mismatched types are covered
    // without listing them.
    for (const char* name : names) {
        // Runs one generic read against both readers, which therefore need the same method names.
        const auto both = [&](auto read) { EXPECT_EQ(outcome([&] { return read(fast); }), outcome([&] { return read(reference); })) << name; };
        both([name](const auto& reader) { return reader.OptionalText(name).value_or(QStringLiteral("(none)")).toStdString(); });
        // The value 2147483648 is one above the 32-bit maximum, while -2147483648 is exactly the
        // minimum, so both edges of the range are tried.
        both([name](const auto& reader) { return std::to_string(reader.OptionalInt32(name).value_or(-1)); });
        both([name](const auto& reader) { return std::to_string(reader.Bool(name)); });
        both([name](const auto& reader) { return reader.OptionalTime(name) ? reader.OptionalTime(name)->ToIsoString().toStdString() : "(none)"; });
        // Only presence is compared, as the two readers point to values of different types.
        both([name](const auto& reader) { return std::to_string(reader.OptionalObject(name) != nullptr); });
        both([name](const auto& reader) { return std::to_string(reader.OptionalArray(name) != nullptr); });
    }
}

} // namespace
} // namespace velmor
