#pragma once

#include "Foundation/Json.h"

#include <optional>
#include <utility>
#include <vector>

namespace velmor {

// The records of a JSON array, each read by `read`. JSON null items are skipped (a
// service may list an item it can no longer show as null); any other item that is not an
// object fails with JsonException, as `read` does for content that does not fit.
template <typename Read>
auto ReadJsonList(const Json& array, Read read) -> std::vector<decltype(read(std::declval<const Json&>()))>
{
    if (!array.is_array())
        FailJson(QStringLiteral("A list must be a JSON array."));
    std::vector<decltype(read(std::declval<const Json&>()))> items;
    items.reserve(array.size());
    for (const Json& item : array) {
        if (item.is_null())
            continue;
        if (!item.is_object())
            FailJson(QStringLiteral("Each item of a list of records must be a JSON object."));
        items.push_back(read(item));
    }
    return items;
}

// Reads the members of one JSON object by exact (case-sensitive) name. A missing member
// gives the type's default (empty text, 0, false, member 0 of an enumeration, none for
// optional values); unknown members are ignored; a member of the wrong JSON type fails
// with JsonException, so that a file with such content counts as unreadable.
//
// `IgnoringCase` reads a service's answers instead: names match whatever their case (of
// members whose names differ only in case the last one counts), and a missing point in
// time reads as `TimePoint::MinValue()`.
class JsonObjectReader
{
public:
    // Fails unless `value` is an object; `what` names it in the failure ("review state").
    JsonObjectReader(const Json& value, const char* what);
    static JsonObjectReader IgnoringCase(const Json& value, const char* what);

    // The member, or null when it is missing.
    const Json* Member(const char* name) const;

    // Texts may be JSON null (read as an empty text, or none).
    QString Text(const char* name) const;
    std::optional<QString> OptionalText(const char* name) const;
    // Numbers must be JSON integers within the signed 32-bit range.
    int Int32(const char* name) const;
    std::optional<int> OptionalInt32(const char* name) const;
    std::int64_t Int64(const char* name) const;
    std::optional<std::int64_t> OptionalInt64(const char* name) const;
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

    // A member that holds a record, read by `read` (a function of the JSON object): none
    // when it is missing or JSON null.
    template <typename Read>
    auto OptionalRecord(const char* name, Read read) const -> std::optional<decltype(read(std::declval<const Json&>()))>
    {
        const Json* member = OptionalObject(name);
        if (!member)
            return std::nullopt;
        return read(*member);
    }

    // A member that holds a list of records: empty when it is missing or JSON null.
    template <typename Read>
    auto RecordList(const char* name, Read read) const
    {
        const Json* member = OptionalArray(name);
        return member ? ReadJsonList(*member, read) : decltype(ReadJsonList(*member, read))();
    }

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
    bool m_ignoreCase = false;
};

} // namespace velmor
