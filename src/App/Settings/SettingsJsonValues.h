#pragma once

#include "App/Settings/RecentRepository.h"
#include "App/Settings/WindowPlacement.h"
#include "Foundation/Json.h"
#include "Foundation/OrderedMap.h"
#include "Review/ProviderAccount.h"

#include <QList>

#include <optional>
#include <type_traits>

namespace velmor {

// The settings file's form of each kind of value, read strictly: a value of the wrong JSON
// type, an integer outside its range, a null where no null is allowed or a text that names
// no enumeration member fails with a JsonException whose message is one sentence naming
// the key. Collections given null read as empty, and null elements are dropped. Texts keep
// JSON null as a null QString, so that it is written back as null.
class SettingsJsonValues
{
public:
    static void Read(const Json& value, const char* key, int& target);
    static void Read(const Json& value, const char* key, qint64& target);
    static void Read(const Json& value, const char* key, double& target);
    static void Read(const Json& value, const char* key, bool& target);
    static void Read(const Json& value, const char* key, QString& target);
    static void Read(const Json& value, const char* key, TimePoint& target);
    static void Read(const Json& value, const char* key, WindowPlacement& target);
    static void Read(const Json& value, const char* key, ProviderAccount& target);
    static void Read(const Json& value, const char* key, RecentRepository& target);
    static void Read(const Json& value, const char* key, OrderedMap<QString>& target);

    // A member name in any letter case with blanks around it ignored, or a member's number
    // as a JSON integer or as a text of digits.
    template <typename E>
        requires std::is_enum_v<E>
    static void Read(const Json& value, const char* key, E& target)
    {
        std::optional<E> parsed;
        if (value.is_string())
            parsed = TryParseEnumIgnoringCase<E>(QString::fromStdString(value.get<std::string>()).trimmed());
        else if (const std::optional<int> number = TryJsonInt32(value))
            parsed = TryParseEnum<E>(QString::number(*number));
        if (!parsed)
            Fail(key, QStringLiteral("one of %1, or its number").arg(MemberNames(QMetaEnum::fromType<E>())));
        target = *parsed;
    }

    template <typename T>
    static void Read(const Json& value, const char* key, std::optional<T>& target)
    {
        if (value.is_null()) {
            target.reset();
            return;
        }
        T read{};
        Read(value, key, read);
        target = std::move(read);
    }

    template <typename T>
    static void Read(const Json& value, const char* key, QList<T>& target)
    {
        QList<T> read;
        if (!value.is_null()) {
            if (!value.is_array())
                Fail(key, QStringLiteral("an array"));
            for (const Json& element : value)
                Append(element, key, read);
        }
        target = std::move(read);
    }

    // One more element at the end of a list; a null element is dropped.
    template <typename T>
    static void Append(const Json& element, const char* key, QList<T>& target)
    {
        if (element.is_null())
            return;
        T read{};
        Read(element, key, read);
        target.append(std::move(read));
    }

    static Json Write(int value) { return value; }
    static Json Write(qint64 value) { return value; }
    static Json Write(double value) { return value; }
    static Json Write(bool value) { return value; }
    static Json Write(const QString& value);
    static Json Write(const TimePoint& value) { return JsonTime(value); }
    static Json Write(const WindowPlacement& value);
    static Json Write(const ProviderAccount& value);
    static Json Write(const RecentRepository& value);
    static Json Write(const OrderedMap<QString>& value);

    template <typename E>
        requires std::is_enum_v<E>
    static Json Write(E value)
    {
        return JsonEnum(value);
    }

    template <typename T>
    static Json Write(const std::optional<T>& value)
    {
        return value ? Write(*value) : Json(nullptr);
    }

    template <typename T>
    static Json Write(const QList<T>& values)
    {
        Json array = Json::array();
        for (const T& value : values)
            array.push_back(Write(value));
        return array;
    }

    // Fails the read: "The settings value "KEY" must be WHAT."
    [[noreturn]] static void Fail(const char* key, const QString& expected);

private:
    static QString MemberNames(const QMetaEnum& meta);
};

} // namespace velmor
