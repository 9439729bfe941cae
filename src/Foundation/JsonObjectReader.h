#pragma once

#include "Foundation/Json.h"

#include <optional>

namespace velmor {

// Reads the members of one JSON object by exact (case-sensitive) name. A missing member
// gives the type's default (empty text, 0, false, member 0 of an enumeration, none for
// optional values); unknown members are ignored; a member of the wrong JSON type fails
// with JsonException, so that a file with such content counts as unreadable.
class JsonObjectReader
{
public:
    // Fails unless `value` is an object; `what` names it in the failure ("review state").
    JsonObjectReader(const Json& value, const char* what);

    // The member, or null when it is missing.
    const Json* Member(const char* name) const;

    // Texts may be JSON null (read as an empty text, or none).
    QString Text(const char* name) const;
    std::optional<QString> OptionalText(const char* name) const;
    // Numbers must be JSON integers within the signed 32-bit range.
    int Int32(const char* name) const;
    std::optional<int> OptionalInt32(const char* name) const;
    bool Bool(const char* name) const;
    TimePoint Time(const char* name) const;
    std::optional<TimePoint> OptionalTime(const char* name) const;

    // Enumerations are read from a member name (any case) or the member's number.
    template <typename E>
    E Enum(const char* name) const
    {
        const Json* member = Member(name);
        return member ? ToEnum<E>(*member, name) : E{};
    }

    template <typename E>
    std::optional<E> OptionalEnum(const char* name) const
    {
        const Json* member = Member(name);
        if (!member || member->is_null())
            return std::nullopt;
        return ToEnum<E>(*member, name);
    }

    // The member when it is an object (or an array); null when it is missing or JSON null.
    const Json* OptionalObject(const char* name) const;
    const Json* OptionalArray(const char* name) const;

private:
    template <typename E>
    static E ToEnum(const Json& value, const char* name)
    {
        std::optional<E> parsed;
        if (value.is_string())
            parsed = TryParseEnumIgnoringCase<E>(QString::fromStdString(value.get<std::string>()));
        else if (const std::optional<int> number = TryJsonInt32(value))
            parsed = TryParseEnum<E>(QString::number(*number));
        if (!parsed)
            FailMember(name, "a member name of its enumeration or its number");
        return *parsed;
    }

    [[noreturn]] static void FailMember(const char* name, const char* expected);

    const Json& m_object;
};

} // namespace velmor
