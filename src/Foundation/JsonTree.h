#pragma once

#include "Foundation/EnumNames.h"
#include "Foundation/Json.h"
#include "Foundation/TimePoint.h"

#include <QByteArray>
#include <QString>

#include <rapidjson/document.h>

#include <optional>
#include <string_view>

namespace velmor {

using JsonTreeValue = rapidjson::Value;

// A parsed JSON text for reading large files quickly: the same strict rules as ParseJson
// (no comments, no trailing commas, valid UTF-8, nothing after the value, a leading
// byte-order mark skipped), failing with the same JsonException, but several times faster
// than building a Json value.
class JsonTree
{
public:
    explicit JsonTree(const QByteArray& bytes);

    const JsonTreeValue& Root() const { return m_document; }

    // The reader flags of ParseJson's strictness, for RapidJSON readers elsewhere.
    static constexpr unsigned ParseFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;

    // The text to hand to a RapidJSON reader: the bytes after a leading byte-order mark.
    // (A NUL byte outside a string ends the text for both readers alike.)
    static std::string_view ParsableText(const QByteArray& bytes);

private:
    rapidjson::Document m_document;
};

// Reads the members of one object of a JsonTree with the rules of JsonObjectReader:
// names match exactly (the last of repeated names wins, as when parsing into Json),
// a missing member gives the type's default, unknown members are ignored, and a member of
// the wrong type fails with JsonException.
class JsonTreeObjectReader
{
public:
    JsonTreeObjectReader(const JsonTreeValue& value, const char* what);

    const JsonTreeValue* Member(const char* name) const;

    QString Text(const char* name) const;
    std::optional<QString> OptionalText(const char* name) const;
    int Int32(const char* name) const;
    std::optional<int> OptionalInt32(const char* name) const;
    bool Bool(const char* name) const;
    TimePoint Time(const char* name) const;
    std::optional<TimePoint> OptionalTime(const char* name) const;
    const JsonTreeValue* OptionalObject(const char* name) const;
    const JsonTreeValue* OptionalArray(const char* name) const;

    template <typename E>
    E Enum(const char* name) const
    {
        const JsonTreeValue* member = Member(name);
        return member ? ToEnum<E>(*member, name) : E{};
    }

    template <typename E>
    std::optional<E> OptionalEnum(const char* name) const
    {
        const JsonTreeValue* member = Member(name);
        if (!member || member->IsNull())
            return std::nullopt;
        return ToEnum<E>(*member, name);
    }

    // A string value as text. An escape \udc80 to \udcff alone (a file name's byte that is
    // not UTF-8, as JsonTextWriter writes it) becomes that lone surrogate again, the form
    // FileNameCodec gives such a byte.
    static QString ToText(const JsonTreeValue& value);

    // A JSON integer within the signed 32-bit range, as TryJsonInt32.
    static std::optional<int> TryInt32(const JsonTreeValue& value);

private:
    template <typename E>
    static E ToEnum(const JsonTreeValue& value, const char* name)
    {
        std::optional<E> parsed;
        if (value.IsString())
            parsed = TryParseEnumIgnoringCase<E>(ToText(value));
        else if (const std::optional<int> number = TryInt32(value))
            parsed = TryParseEnum<E>(QString::number(*number));
        if (!parsed)
            FailMember(name, "a member name of its enumeration or its number");
        return *parsed;
    }

    [[noreturn]] static void FailMember(const char* name, const char* expected);

    const JsonTreeValue& m_object;
};

} // namespace velmor
