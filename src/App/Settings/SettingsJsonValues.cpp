/*
 * Converts single values between JSON and the types of the settings members, with an overload of
 * Read and Write for each kind. Read checks a value before it touches the target, and records are
 * filled in a local that replaces the target whole, so a failed read changes nothing. Refusals go
 * through Fail, which throws. Nested reads pass on their own key, so a bad width inside the window
 * object is reported as "width", not "window".
 */
#include "App/Settings/SettingsJsonValues.h"

#include <QStringList>

#include <limits>

namespace velmor {

namespace {

// Reads the members of a nested object by exact key, skipping keys it does not know;
// keys the object lacks leave the target's zero values, as a record built from its
// parts would have them.
template <typename Assign>
void ReadObject(const Json& value, const char* key, Assign assign)
{
    // Null is refused here too, so a caller that allows it, such as the map overload, has to test
    // for it first.
    if (!value.is_object())
        SettingsJsonValues::Fail(key, QStringLiteral("an object"));
    for (const auto& [name, member] : value.items())
        assign(name, member);
}

} // namespace

void SettingsJsonValues::Read(const Json& value, const char* key, int& target)
{
    const std::optional<int> number = TryJsonInt32(value);
    if (!number)
        Fail(key, QStringLiteral("a whole number from %1 to %2")
                      .arg(std::numeric_limits<int>::min()).arg(std::numeric_limits<int>::max()));
    target = *number;
}

void SettingsJsonValues::Read(const Json& value, const char* key, qint64& target)
{
    constexpr auto max = std::numeric_limits<qint64>::max();
    // The parser keeps non-negative integers as unsigned and negative ones as signed.
    // 9223372036854775808 is one above the limit and must fail, whereas -5 is taken by the second
    // branch. That branch excludes unsigned values because is_number_integer is true for them as
    // well, and a too large one would wrap to a negative number.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= static_cast<std::uint64_t>(max))
        target = static_cast<qint64>(value.get<std::uint64_t>());
    else if (value.is_number_integer() && !value.is_number_unsigned())
        target = value.get<std::int64_t>();
    else
        Fail(key, QStringLiteral("a whole number from %1 to %2").arg(std::numeric_limits<qint64>::min()).arg(max));
}

void SettingsJsonValues::Read(const Json& value, const char* key, double& target)
{
    // Whole numbers pass as well, so 14, the form in which 14.0 is written, reads back.
    if (!value.is_number())
        Fail(key, QStringLiteral("a number"));
    target = value.get<double>();
}

void SettingsJsonValues::Read(const Json& value, const char* key, bool& target)
{
    if (!value.is_boolean())
        Fail(key, QStringLiteral("true or false"));
    target = value.get<bool>();
}

void SettingsJsonValues::Read(const Json& value, const char* key, QString& target)
{
    if (value.is_null()) {
        target = QString();
        return;
    }
    if (!value.is_string())
        Fail(key, QStringLiteral("a text or null"));
    // fromStdString gives an empty, non-null text for "", which is written back as "".
    target = QString::fromStdString(value.get<std::string>());
}

void SettingsJsonValues::Read(const Json& value, const char* key, TimePoint& target)
{
    // Stays empty for a value that is not a text and for a text that does not parse, so both give
    // the same message.
    std::optional<TimePoint> time;
    if (value.is_string())
        time = TimePoint::TryParse(QString::fromStdString(value.get<std::string>()));
    if (!time)
        Fail(key, QStringLiteral("a date and time in ISO 8601 form"));
    target = *time;
}

void SettingsJsonValues::Read(const Json& value, const char* key, WindowPlacement& target)
{
    // Starts from zero values, not from what the target holds: reading {"width": 800} sets X, Y
    // and Height to 0 and Maximized to false.
    WindowPlacement read;
    ReadObject(value, key, [&read](const std::string& name, const Json& member) {
        if (name == "x")
            Read(member, "x", read.X);
        else if (name == "y")
            Read(member, "y", read.Y);
        else if (name == "width")
            Read(member, "width", read.Width);
        else if (name == "height")
            Read(member, "height", read.Height);
        else if (name == "maximized")
            Read(member, "maximized", read.Maximized);
    });
    target = read;
}

void SettingsJsonValues::Read(const Json& value, const char* key, ProviderAccount& target)
{
    ProviderAccount read;
    ReadObject(value, key, [&read](const std::string& name, const Json& member) {
        if (name == "providerId")
            Read(member, "providerId", read.ProviderId);
        else if (name == "host")
            Read(member, "host", read.Host);
        else if (name == "organization")
            Read(member, "organization", read.Organization);
        else if (name == "projects")
            Read(member, "projects", read.Projects);
    });
    target = std::move(read);
}

void SettingsJsonValues::Read(const Json& value, const char* key, RecentRepository& target)
{
    // A null path is accepted as a null text, but a null lastOpened is refused; either key may be
    // absent.
    RecentRepository read;
    ReadObject(value, key, [&read](const std::string& name, const Json& member) {
        if (name == "path")
            Read(member, "path", read.Path);
        else if (name == "lastOpened")
            Read(member, "lastOpened", read.LastOpened);
    });
    target = std::move(read);
}

void SettingsJsonValues::Read(const Json& value, const char* key, OrderedMap<QString>& target)
{
    // Null skips the filling below, so the target becomes an empty map instead of keeping its old
    // entries.
    OrderedMap<QString> read;
    if (!value.is_null()) {
        ReadObject(value, key, [&read](const std::string& name, const Json& member) {
            // A null folder drops its entry before the text overload could take it as a null text.
            if (member.is_null())
                return;
            QString folder;
            // The entry's own name serves as the key in a failure message; it stays valid for the
            // call because the string outlives it.
            Read(member, name.c_str(), folder);
            read.Set(QString::fromStdString(name), folder);
        });
    }
    target = std::move(read);
}

Json SettingsJsonValues::Write(const QString& value)
{
    // Keeps a null text apart from an empty one, as the matching Read does.
    return value.isNull() ? Json(nullptr) : JsonText(value);
}

Json SettingsJsonValues::Write(const WindowPlacement& value)
{
    // These keys must stay the same as those the matching Read compares. One changed only here
    // would be skipped as unknown, and its member would come back as zero.
    Json object = Json::object();
    object["x"] = value.X;
    object["y"] = value.Y;
    object["width"] = value.Width;
    object["height"] = value.Height;
    object["maximized"] = value.Maximized;
    return object;
}

Json SettingsJsonValues::Write(const ProviderAccount& value)
{
    Json object = Json::object();
    object["providerId"] = Write(value.ProviderId);
    object["host"] = Write(value.Host);
    object["organization"] = Write(value.Organization);
    object["projects"] = Write(value.Projects);
    return object;
}

Json SettingsJsonValues::Write(const RecentRepository& value)
{
    Json object = Json::object();
    object["path"] = Write(value.Path);
    object["lastOpened"] = Write(value.LastOpened);
    return object;
}

Json SettingsJsonValues::Write(const OrderedMap<QString>& value)
{
    Json object = Json::object();
    // A null folder is written as null, which the matching Read drops, so such an entry does not
    // survive a round trip.
    for (const auto& [key, folder] : value)
        object[key.toStdString()] = Write(folder);
    return object;
}

void SettingsJsonValues::Fail(const char* key, const QString& expected)
{
    // Both texts are filled in by a single arg call, so a "%2" inside the key is not mistaken for
    // a placeholder.
    FailJson(QStringLiteral("The settings value \"%1\" must be %2.").arg(QString::fromUtf8(key), expected));
}

QString SettingsJsonValues::MemberNames(const QMetaEnum& meta)
{
    // Lists the names in declaration order for the failure message of enumerations, such as
    // "System, Light, Dark" for ThemePreference.
    QStringList names;
    for (int i = 0; i < meta.keyCount(); ++i)
        names.append(QString::fromLatin1(meta.key(i)));
    return names.join(QStringLiteral(", "));
}

} // namespace velmor
