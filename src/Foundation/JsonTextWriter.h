#pragma once

#include "Foundation/EnumNames.h"
#include "Foundation/TimePoint.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// Writes JSON text straight into a byte array, in exactly the layout of WriteJson: two
// spaces per level, LF line breaks, ": " after a name, "{}" and "[]" for empty containers,
// strings in UTF-8 with only quotes, backslashes and control characters escaped (and a
// file name's undecodable bytes, below), no final line break. A large file is written without first building a tree of JSON values,
// which costs most of the time and memory of writing it.
class JsonTextWriter
{
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();

    // The name of the next member of the open object.
    JsonTextWriter& Name(const char* name) { return Name(std::string_view(name)); }
    JsonTextWriter& Name(std::string_view name);
    JsonTextWriter& Name(const QString& name);

    void Text(const QString& text);
    void OptionalText(const std::optional<QString>& text);
    void Int(long long number);
    void OptionalInt32(const std::optional<int>& number);
    void Bool(bool value);
    void Null();
    // As JsonTime: ISO 8601 with the offset and up to seven fractional digits.
    void Time(const TimePoint& time);
    void OptionalTime(const std::optional<TimePoint>& time);

    template <typename E>
    void Enum(E value)
    {
        Text(EnumName(value));
    }

    template <typename E>
    void OptionalEnum(const std::optional<E>& value)
    {
        if (value)
            Enum(*value);
        else
            Null();
    }

    QByteArray Take();

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void Indent();
    void Quoted(std::string_view utf8);
    // Quoted for text that carries a file name's bytes that are not UTF-8 as U+DC80 to
    // U+DCFF (FileNameCodec): UTF-8 has no form for a lone surrogate, so each is written as
    // its escape, \udc80 to \udcff, which JsonTreeObjectReader::ToText takes back.
    void QuotedWithByteEscapes(QStringView text);
    // The string's content without the quotes, escaped.
    void Escaped(std::string_view utf8);
    // Quoted for text that is all ASCII, which most is; false (nothing written) otherwise.
    bool TryQuotedAscii(QStringView text);

    // Room for `extra` more bytes at the end; where they go.
    char* Room(size_t extra);
    void Append(const char* data, size_t length) { std::memcpy(Room(length), data, length); }
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    void Append(char c) { *Room(1) = c; }

    // Written up to m_length; the rest is room to grow into. It grows by resizing, which
    // moves a large buffer without copying it (realloc), and is never appended to piece
    // by piece, which costs more per call than the copying itself.
    QByteArray m_out;
    size_t m_length = 0;

    // Per open container: whether it has an entry yet.
    std::vector<bool> m_hasEntries;
    bool m_afterName = false;
};

} // namespace velmor
