/*
 * Looks up members of one JSON object and converts them to C++ types, failing on a value that does
 * not fit. Each getter goes through Member, which applies the reader's name rule, then checks the
 * JSON type before it converts. The optional getters deal with a missing or null member first and
 * leave the conversion to the plain getters where there is one. The reader holds only a reference
 * to the object, and the pointers it returns lead into that object, so the JSON must outlive both.
 */
#include "Foundation/JsonObjectReader.h"

#include <algorithm>
#include <string_view>

namespace velmor {

namespace {

char AsciiLower(char c)
{
    // Independent of the locale: only A to Z change, and bytes of multi-byte UTF-8 characters pass
    // through as they are.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAscii(std::string_view text)
{
    // The cast matters where char is signed: byte 0xC3 would otherwise be negative and pass as
    // less than 0x80.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Member names are nearly always ASCII, compared here without building a QString; others
// compare by Unicode case folding.
bool SameNameIgnoringCase(std::string_view key, const char* name)
{
    const std::string_view wanted(name);
    if (IsAscii(key) && IsAscii(wanted)) {
        // The sizes must be compared first, since std::equal reads as many bytes from `wanted` as
        // `key` has.
        return key.size() == wanted.size()
            && std::equal(key.begin(), key.end(), wanted.begin(), [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
    }
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))
               .compare(QString::fromUtf8(wanted.data(), static_cast<qsizetype>(wanted.size())), Qt::CaseInsensitive)
        == 0;
}

} // namespace

JsonObjectReader::JsonObjectReader(const Json& value, const char* what)
    : m_object(value)
{
    if (!value.is_object())
        FailJson(QStringLiteral("A %1 must be a JSON object.").arg(QLatin1String(what)));
}

JsonObjectReader JsonObjectReader::IgnoringCase(const Json& value, const char* what)
{
    // The constructor has already checked that the value is an object; the flag only affects later
    // look-ups.
    JsonObjectReader reader(value, what);
    reader.m_ignoreCase = true;
    return reader;
}

const Json* JsonObjectReader::Member(const char* name) const
{
    if (!m_ignoreCase) {
        const auto found = m_object.find(name);
        return found == m_object.end() ? nullptr : &*found;
    }
    // Members are kept in a vector, so even the exact look-up walks them all: one pass
    // that keeps the last match costs no more.
    const Json* match = nullptr;
    for (const auto& [key, value] : m_object.items()) {
        // No break here, so the last match wins: in {"Id": 1, "ID": 2} the name "id" gives 2.
        if (SameNameIgnoringCase(key, name))
            match = &value;
    }
    return match;
}

QString JsonObjectReader::Text(const char* name) const
{
    return OptionalText(name).value_or(QString());
}

std::optional<QString> JsonObjectReader::OptionalText(const char* name) const
{
    const Json* member = Member(name);
    if (!member || member->is_null())
        return std::nullopt;
    if (!member->is_string())
        FailMember(name, "a string");
    return QString::fromStdString(member->get<std::string>());
}

int JsonObjectReader::Int32(const char* name) const
{
    const Json* member = Member(name);
    if (!member)
        return 0;
    // Only a missing member reads as 0. JSON null, 1.5, "7" and 3000000000 (above 2147483647) all
    // give no number and fail.
    const std::optional<int> number = TryJsonInt32(*member);
    if (!number)
        FailMember(name, "a whole number");
    return *number;
}

std::optional<int> JsonObjectReader::OptionalInt32(const char* name) const
{
    const Json* member = Member(name);
    if (!member || member->is_null())
        return std::nullopt;
    // Missing and null are ruled out by now, so Int32 cannot fall back to 0 here; it either
    // converts or fails.
    return Int32(name);
}

bool JsonObjectReader::Bool(const char* name) const
{
    const Json* member = Member(name);
    if (!member)
        return false;
    // There is no conversion from other types: null, 0, 1 and "true" all fail.
    if (!member->is_boolean())
        FailMember(name, "true or false");
    return member->get<bool>();
}

std::int64_t JsonObjectReader::Int64(const char* name) const
{
    const Json* member = Member(name);
    if (!member)
        return 0;
    const std::optional<std::int64_t> number = TryJsonInt64(*member);
    if (!number)
        FailMember(name, "a whole number");
    return *number;
}

std::optional<std::int64_t> JsonObjectReader::OptionalInt64(const char* name) const
{
    const Json* member = Member(name);
    if (!member || member->is_null())
        return std::nullopt;
    return Int64(name);
}

TimePoint JsonObjectReader::Time(const char* name) const
{
    const Json* member = Member(name);
    if (!member)
        return m_ignoreCase ? TimePoint::MinValue() : TimePoint();
    // Stays empty both for a value that is not a string and for a string that does not parse, so
    // one check below reports both.
    std::optional<TimePoint> time;
    if (member->is_string())
        time = TimePoint::TryParse(QString::fromStdString(member->get<std::string>()));
    if (!time)
        FailMember(name, "a point in time in ISO 8601 form");
    return *time;
}

std::optional<TimePoint> JsonObjectReader::OptionalTime(const char* name) const
{
    const Json* member = Member(name);
    if (!member || member->is_null())
        return std::nullopt;
    return Time(name);
}

const Json* JsonObjectReader::OptionalObject(const char* name) const
{
    const Json* member = Member(name);
    if (!member || member->is_null())
        return nullptr;
    // A present member of another type is a failure, not an absence, so callers can take a null
    // pointer to mean missing or JSON null.
    if (!member->is_object())
        FailMember(name, "an object");
    return member;
}

const Json* JsonObjectReader::OptionalArray(const char* name) const
{
    const Json* member = Member(name);
    if (!member || member->is_null())
        return nullptr;
    if (!member->is_array())
        FailMember(name, "an array");
    return member;
}

void JsonObjectReader::FailMember(const char* name, const char* expected)
{
    // Does not return, which lets callers dereference their optional or pointer right after the
    // check. Both arguments go into one arg call, so a "%2" inside the name is not replaced.
    FailJson(QStringLiteral("The member \"%1\" must be %2.").arg(QLatin1String(name), QLatin1String(expected)));
}

} // namespace velmor
