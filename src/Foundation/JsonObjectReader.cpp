#include "Foundation/JsonObjectReader.h"

namespace velmor {

JsonObjectReader::JsonObjectReader(const Json& value, const char* what)
    : m_object(value)
{
    if (!value.is_object())
        FailJson(QStringLiteral("A %1 must be a JSON object.").arg(QLatin1String(what)));
}

const Json* JsonObjectReader::Member(const char* name) const
{
    const auto found = m_object.find(name);
    return found == m_object.end() ? nullptr : &*found;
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
    return Int32(name);
}

bool JsonObjectReader::Bool(const char* name) const
{
    const Json* member = Member(name);
    if (!member)
        return false;
    if (!member->is_boolean())
        FailMember(name, "true or false");
    return member->get<bool>();
}

TimePoint JsonObjectReader::Time(const char* name) const
{
    const Json* member = Member(name);
    if (!member)
        return TimePoint();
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
    FailJson(QStringLiteral("The member \"%1\" must be %2.").arg(QLatin1String(name), QLatin1String(expected)));
}

} // namespace velmor
