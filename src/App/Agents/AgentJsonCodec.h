#pragma once

// The generic half of the agent JSON codec: one member table per record (AgentJsonMembers.h)
// drives both writing and reading, so the two directions cannot drift apart. Only
// AgentJsonContext.cpp includes this.

#include "App/Agents/AgentJsonReader.h"
#include "App/Agents/AgentJsonWriter.h"
#include "Foundation/Json.h"
#include "Foundation/TimePoint.h"

#include <QMetaEnum>

#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

namespace velmor::agentjson {

// Whether a text member of a shared review record is written when it is empty. Members
// of type std::optional are left out when absent whatever this says.
enum class Presence { Always, UnlessEmpty };

// A stored member: its key and where it lives in the record.
template <typename Owner, typename Value>
struct Field
{
    const char* Key;
    Value Owner::*Member;
    Presence When = Presence::Always;
};

// A member computed from the others: written for the reader's information, skipped when
// read.
template <typename Owner, typename Value>
struct Computed
{
    const char* Key;
    Value (Owner::*Get)() const;
};

// Each record the codec handles specialises this with `static constexpr std::tuple List`
// of its members in declaration order.
template <typename T>
struct Members;

template <typename T>
concept Record = requires { Members<T>::List; };

template <typename T>
inline constexpr bool IsOptional = false;
template <typename T>
inline constexpr bool IsOptional<std::optional<T>> = true;

template <typename T>
inline constexpr bool IsVector = false;
template <typename T>
inline constexpr bool IsVector<std::vector<T>> = true;

// ---- Writing ----

template <Record T>
void WriteRecord(AgentJsonWriter& out, const T& value);

template <typename T>
void WriteValue(AgentJsonWriter& out, const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        out.Bool(value);
    else if constexpr (std::is_same_v<T, int>)
        out.Int(value);
    else if constexpr (std::is_enum_v<T>)
        out.Int(static_cast<int>(value));
    else if constexpr (std::is_same_v<T, QString>)
        out.String(value);
    else if constexpr (std::is_same_v<T, TimePoint>)
        out.String(QString::fromStdString(JsonTime(value).template get<std::string>()));
    else if constexpr (IsOptional<T>)
        WriteValue(out, *value);
    else if constexpr (IsVector<T>) {
        out.BeginArray();
        for (const auto& element : value)
            WriteValue(out, element);
        out.EndArray();
    } else
        WriteRecord(out, value);
}

template <typename Owner, typename Value>
void WriteMember(AgentJsonWriter& out, const Owner& owner, const Field<Owner, Value>& field)
{
    const Value& value = owner.*field.Member;
    if constexpr (IsOptional<Value>) {
        if (!value)
            return;
    } else if constexpr (std::is_same_v<Value, QString>) {
        if (field.When == Presence::UnlessEmpty && value.isEmpty())
            return;
    }
    out.Key(field.Key);
    WriteValue(out, value);
}

template <typename Owner, typename Value>
void WriteMember(AgentJsonWriter& out, const Owner& owner, const Computed<Owner, Value>& computed)
{
    out.Key(computed.Key);
    WriteValue(out, (owner.*computed.Get)());
}

template <Record T>
void WriteRecord(AgentJsonWriter& out, const T& value)
{
    out.BeginObject();
    std::apply([&](const auto&... members) { (WriteMember(out, value, members), ...); }, Members<T>::List);
    out.EndObject();
}

// ---- Reading ----

// What an absent key or a JSON null leaves in a member: none, 0, false, the enumeration's
// member 0, the zero time, an empty list, and for a record every member so.
template <typename T>
T ZeroValue()
{
    if constexpr (Record<T>) {
        T value{};
        const auto reset = [&](const auto& member) {
            if constexpr (requires { member.Member; })
                value.*member.Member = ZeroValue<std::remove_cvref_t<decltype(value.*member.Member)>>();
        };
        std::apply([&](const auto&... members) { (reset(members), ...); }, Members<T>::List);
        return value;
    } else {
        return T{};
    }
}

template <Record T>
void ReadRecord(AgentJsonReader& in, T& out, AgentJsonPlace place);

template <typename T>
void ReadValue(AgentJsonReader& in, T& out, AgentJsonPlace place)
{
    if (in.TryNull()) {
        out = ZeroValue<T>();
        return;
    }
    if constexpr (std::is_same_v<T, bool>)
        out = in.ReadBool(place);
    else if constexpr (std::is_same_v<T, int>)
        out = in.ReadInt32(place);
    else if constexpr (std::is_enum_v<T>) {
        const qsizetype offset = in.ValueOffset();
        const int number = in.ReadInt32(place);
        if (!QMetaEnum::fromType<T>().valueToKey(number))
            in.FailValue(place, "one of the numbers of its enumeration", offset);
        out = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, QString>)
        out = in.ReadString(place);
    else if constexpr (std::is_same_v<T, TimePoint>) {
        const qsizetype offset = in.ValueOffset();
        const std::optional<TimePoint> time = TimePoint::TryParse(in.ReadString(place));
        if (!time)
            in.FailValue(place, "a date and time in ISO 8601 form", offset);
        out = *time;
    } else if constexpr (IsOptional<T>) {
        auto value = ZeroValue<typename T::value_type>();
        ReadValue(in, value, place);
        out = std::move(value);
    } else if constexpr (IsVector<T>) {
        in.BeginArray(place);
        out.clear();
        while (in.NextElement()) {
            auto element = ZeroValue<typename T::value_type>();
            ReadValue(in, element, AgentJsonPlace{place.Key, true});
            out.push_back(std::move(element));
        }
    } else {
        out = ZeroValue<T>();
        ReadRecord(in, out, place);
    }
}

template <typename Owner, typename Value>
bool ReadMember(AgentJsonReader& in, Owner& owner, const Field<Owner, Value>& field)
{
    if (in.Key() != QLatin1StringView(field.Key))
        return false;
    ReadValue(in, owner.*field.Member, AgentJsonPlace{field.Key, false});
    return true;
}

template <typename Owner, typename Value>
bool ReadMember(AgentJsonReader&, Owner&, const Computed<Owner, Value>&)
{
    return false;
}

// Keys are matched exactly; a key the record does not have is skipped whatever its value.
template <Record T>
void ReadRecord(AgentJsonReader& in, T& out, AgentJsonPlace place)
{
    in.BeginObject(place);
    while (in.NextMember()) {
        const bool known = std::apply([&](const auto&... members) { return (ReadMember(in, out, members) || ...); }, Members<T>::List);
        if (!known)
            in.SkipValue();
    }
}

} // namespace velmor::agentjson
