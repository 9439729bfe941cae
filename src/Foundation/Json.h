#pragma once

#include "Foundation/EnumNames.h"
#include "Foundation/TimePoint.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace velmor {

// JSON values keep their members in the order they were added or read.
using Json = nlohmann::ordered_json;

// Every failure of reading JSON (a syntax error, a wrong type, an invalid value) derives
// from this type, so that a file reader can treat them alike as "unreadable content".
using JsonException = Json::exception;

// Parses UTF-8 JSON strictly: no comments, no trailing commas; a leading byte-order mark
// is skipped. Throws JsonException.
Json ParseJson(const QByteArray& bytes);

// Indented with two spaces, LF line breaks, UTF-8 without a byte-order mark, no final
// line break.
QByteArray WriteJson(const Json& value);

// Throws the JsonException that reports content of the wrong type or value.
[[noreturn]] void FailJson(const QString& message);

// Writing values: absent values become JSON null.
Json JsonText(const QString& text);
Json JsonOptionalText(const std::optional<QString>& text);
Json JsonOptionalInt32(const std::optional<int>& number);
// ISO 8601 with the offset and up to seven fractional digits, trailing zeros dropped:
// "2026-12-16T22:18:57.12+01:00", "2026-12-16T22:18:57+00:00".
Json JsonTime(const TimePoint& time);
QString JsonTimeText(const TimePoint& time);
Json JsonOptionalTime(const std::optional<TimePoint>& time);

// Enumerations are written by member name.
template <typename E>
Json JsonEnum(E value)
{
    return JsonText(EnumName(value));
}

template <typename E>
Json JsonOptionalEnum(const std::optional<E>& value)
{
    return value ? JsonEnum(*value) : Json(nullptr);
}

// A JSON number that is an integer within the signed 32-bit range; none for any other
// value (a fraction, a string, a number out of range).
std::optional<int> TryJsonInt32(const Json& value);
// The same within the signed 64-bit range.
std::optional<std::int64_t> TryJsonInt64(const Json& value);

} // namespace velmor
