#pragma once

#include <QMetaEnum>
#include <QString>

#include <optional>

// Enumerations are `enum class` types registered with Q_ENUM_NS, so that their member
// names come from the meta-object system rather than hand-written tables.
//
// Qt allows one Q_NAMESPACE per namespace and translation unit set, so each header that
// declares enumerations opens a small meta namespace of its own and re-exports the
// enumerations into `velmor`:
//
//     namespace velmor {
//     namespace LineEndingMeta {
//     Q_NAMESPACE
//     enum class LineEnding { None = 0, LineFeed = 1 };
//     Q_ENUM_NS(LineEnding)
//     }
//     using LineEndingMeta::LineEnding;
//     }

namespace velmor {

// The member name of an enumeration value, or its number when no member has it.
template <typename E>
QString EnumName(E value)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    if (const char* key = meta.valueToKey(static_cast<int>(value)))
        return QString::fromLatin1(key);
    return QString::number(static_cast<int>(value));
}

// Reads an enumeration from its member name (exact case) or its decimal number; numbers
// are accepted only when a member has that value.
template <typename E>
std::optional<E> TryParseEnum(const QString& text)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (isNumber)
        return meta.valueToKey(number) ? std::optional<E>(static_cast<E>(number)) : std::nullopt;
    bool found = false;
    const int value = meta.keyToValue(text.toLatin1().constData(), &found);
    if (!found)
        return std::nullopt;
    return static_cast<E>(value);
}

// Reads an enumeration from its member name ignoring case, as wire formats sometimes need.
template <typename E>
std::optional<E> TryParseEnumIgnoringCase(const QString& text)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (text.compare(QLatin1String(meta.key(i)), Qt::CaseInsensitive) == 0)
            return static_cast<E>(meta.value(i));
    }
    return TryParseEnum<E>(text);
}

} // namespace velmor
