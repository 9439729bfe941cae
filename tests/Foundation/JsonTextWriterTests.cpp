// The streaming writer must give exactly the bytes of WriteJson, which files written
// before it (and the golden reviews.json) hold: the same layout and the same escapes.
#include "Foundation/FileNameCodec.h"
#include "Foundation/Json.h"
#include "Foundation/JsonTextWriter.h"
#include "Foundation/JsonTree.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

void WriteValue(JsonTextWriter& out, const Json& value)
{
    if (value.is_object()) {
        out.BeginObject();
        for (const auto& [name, member] : value.items()) {
            out.Name(QString::fromStdString(name));
            WriteValue(out, member);
        }
        out.EndObject();
    } else if (value.is_array()) {
        out.BeginArray();
        for (const Json& item : value)
            WriteValue(out, item);
        out.EndArray();
    } else if (value.is_string()) {
        out.Text(QString::fromStdString(value.get<std::string>()));
    } else if (value.is_boolean()) {
        out.Bool(value.get<bool>());
    } else if (value.is_number_integer()) {
        out.Int(value.get<long long>());
    } else {
        out.Null();
    }
}

std::string EveryControlCharacter()
{
    std::string text;
    for (char c = 1; c < 0x20; ++c)
        text += c;
    return text + std::string(1, '\0') + "\x7F";
}

TEST(JsonTextWriter, WritesTheBytesOfWriteJson)
{
    const Json values[] = {
        Json::object(),
        Json::array(),
        Json(nullptr),
        Json(-2147483648LL),
        Json("quote \" backslash \\ slash / tab \t line\nend"),
        Json(EveryControlCharacter()),
        Json("Grüße, 日本語, \xF0\x9F\x98\x80 and \xE2\x80\xA8"),
        Json::parse(R"({"a": {}, "b": [], "c": [[], {}, [1, [2, {"d": null}]]], "e": {"f": {"g": true, "h": false}}})"),
        Json::parse(R"([{"x": 1}, {"y": [1, 2, 3]}, "z", 0, -7])"),
        Json::parse(R"({"key with \"quotes\" and \\": "value", "": ""})"),
    };
    for (const Json& value : values) {
        JsonTextWriter out;
        WriteValue(out, value);
        EXPECT_EQ(out.Take(), WriteJson(value)) << value.dump();
    }
}

TEST(JsonTextWriter, WritesTimesAsJsonTimeDoes)
{
    const char* const texts[] = {"2026-03-01T10:15:30.1234567+01:00", "2026-02-28T23:59:59.5-05:30", "2024-02-29T00:00:00+00:00",
                                 "1969-12-31T23:59:59.9999999-00:30", "1970-01-01T00:00:00.0000001+00:00", "0001-01-01T00:00:00+00:00",
                                 "9999-12-31T23:59:59.1+14:00"};
    std::vector<TimePoint> times{TimePoint::FromUnixSeconds(1'767'225'600)};
    for (const char* text : texts) {
        const std::optional<TimePoint> time = TimePoint::TryParse(QString::fromLatin1(text));
        ASSERT_TRUE(time) << text;
        times.push_back(*time);
    }
    for (const TimePoint& time : times) {
        JsonTextWriter out;
        out.Time(time);
        EXPECT_EQ(out.Take(), WriteJson(JsonTime(time))) << time.ToIsoString().toStdString();
    }
}

// A file name's byte that is not UTF-8 travels as a lone U+DC80..U+DCFF (FileNameCodec),
// which UTF-8 cannot hold: written as its escape, read back as that unit, in names and
// values alike; a real character whose low half lies in that range stays UTF-8.
TEST(JsonTextWriter, WritesANamesUndecodableBytesAsEscapesThatJsonTreeReadsBack)
{
    const QString name = FileNameCodec::ToText("caf\xE9\xE8.txt");
    const QString character = QString::fromUcs4(U"\U00010480 \u00e9");
    JsonTextWriter out;
    out.BeginObject();
    out.Name(name).Text(name);
    out.Name("character").Text(character);
    out.EndObject();
    const QByteArray text = out.Take();
    EXPECT_EQ(text, "{\n  \"caf\\udce9\\udce8.txt\": \"caf\\udce9\\udce8.txt\",\n  \"character\": \"" + character.toUtf8() + "\"\n}");

    const JsonTree tree(text);
    const JsonTreeValue& root = tree.Root();
    ASSERT_EQ(root.MemberCount(), 2u);
    EXPECT_EQ(JsonTreeObjectReader::ToText(root.MemberBegin()->name), name);
    EXPECT_EQ(JsonTreeObjectReader::ToText(root.MemberBegin()->value), name);
    EXPECT_EQ(JsonTreeObjectReader(root, "test").Text("character"), character);
}

} // namespace
} // namespace velmor
