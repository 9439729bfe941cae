#pragma once

#include "Foundation/EnumNames.h"

#include <QString>
#include <QStringList>

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace velmor {

// The text form of records: "TypeName { A = 1, B = x }". Enumerations print their
// member name, booleans "True"/"False", integers in decimal, nested records their own
// text form, absent values nothing at all, lists their items in brackets.
//
//     QString ToString() const {
//         return RecordText("LineRange").Add("Start", Start).Add("Count", Count).Text();
//     }
class RecordText
{
public:
    explicit RecordText(QString typeName)
        : m_typeName(std::move(typeName))
    {
    }

    template <typename T>
    RecordText& Add(const char* name, const T& value)
    {
        m_members.append(QLatin1String(name) + QStringLiteral(" = ") + Format(value));
        return *this;
    }

    QString Text() const
    {
        if (m_members.isEmpty())
            return m_typeName + QStringLiteral(" { }");
        return m_typeName + QStringLiteral(" { ") + m_members.join(QStringLiteral(", ")) + QStringLiteral(" }");
    }

    template <typename T>
    static QString Format(const T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
            return value ? QStringLiteral("True") : QStringLiteral("False");
        else if constexpr (std::is_enum_v<T>)
            return EnumName(value);
        else if constexpr (std::is_arithmetic_v<T>)
            return QString::number(value);
        else if constexpr (std::is_same_v<T, QString>)
            return value;
        else if constexpr (requires { value.ToString(); })
            return value.ToString();
        else if constexpr (requires { value.has_value(); *value; })
            return value.has_value() ? Format(*value) : QString();
        else if constexpr (requires { value.get(); *value; })
            return value ? Format(*value) : QString();
        else if constexpr (requires { value.begin(); value.end(); }) {
            QStringList items;
            for (const auto& item : value)
                items.append(Format(item));
            return QStringLiteral("[") + items.join(QStringLiteral(", ")) + QStringLiteral("]");
        } else
            static_assert(sizeof(T) == 0, "RecordText cannot format this type");
    }

private:
    QString m_typeName;
    QStringList m_members;
};

} // namespace velmor
