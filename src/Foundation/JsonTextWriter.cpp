/*
 * Produces indented JSON text from a sequence of calls, appending to one growing buffer. Each name
 * or value first passes through BeforeValue, which writes the comma, line break and indentation
 * its position needs. The stack m_hasEntries gives the nesting depth and tells whether a comma is
 * due, while m_afterName keeps a value on the line of its name. Callers must pair every Begin with
 * its End and give a name before each member's value, as nothing here checks the order. Take ends
 * the text and hands over the buffer.
 */
#include "Foundation/JsonTextWriter.h"

#include "Foundation/FileNameCodec.h"
#include "Foundation/Json.h"

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace velmor {

void JsonTextWriter::BeginObject()
{
    Open('{');
}

void JsonTextWriter::EndObject()
{
    Close('}');
}

void JsonTextWriter::BeginArray()
{
    Open('[');
}

void JsonTextWriter::EndArray()
{
    Close(']');
}

JsonTextWriter& JsonTextWriter::Name(std::string_view name)
{
    BeforeValue();
    Quoted(name);
    Append(": ");
    // The separator is already written for the name, so this makes the value's own BeforeValue
    // write nothing.
    m_afterName = true;
    return *this;
}

JsonTextWriter& JsonTextWriter::Name(const QString& name)
{
    if (!FileNameCodec::HasUndecodableBytes(name)) {
        const QByteArray utf8 = name.toUtf8();
        return Name(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    }
    BeforeValue();
    QuotedWithByteEscapes(name);
    Append(": ");
    m_afterName = true;
    return *this;
}

void JsonTextWriter::Text(const QString& text)
{
    // Must come before the ASCII attempt, which writes at the current end, and must run just once
    // per value, or an array would get a second comma.
    BeforeValue();
    if (TryQuotedAscii(text))
        return;
    if (FileNameCodec::HasUndecodableBytes(text)) {
        QuotedWithByteEscapes(text);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    Quoted(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

void JsonTextWriter::OptionalText(const std::optional<QString>& text)
{
    // Both branches call BeforeValue themselves, so it must not be called here.
    if (text)
        Text(*text);
    else
        Null();
}

void JsonTextWriter::Int(long long number)
{
    BeforeValue();
    // Enough for the longest value, -9223372036854775808, which takes 20 characters.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    Append(digits, static_cast<size_t>(end - digits));
}

void JsonTextWriter::OptionalInt32(const std::optional<int>& number)
{
    if (number)
        Int(*number);
    else
        Null();
}

void JsonTextWriter::Bool(bool value)
{
    BeforeValue();
    Append(value ? "true" : "false");
}

void JsonTextWriter::Null()
{
    BeforeValue();
    Append("null");
}

void JsonTextWriter::Time(const TimePoint& time)
{
    // JsonTimeText goes through QDateTime's formatting, a large share of the time of
    // writing a review state; years of four digits are written here instead.
    using namespace std::chrono;
    // A tick is 100 ns, so a minute has 600,000,000. The offset is added because the text shows
    // local time: +60 minutes adds 36,000,000,000 ticks.
    const std::int64_t localTicks = time.UtcTicks() + std::int64_t{time.OffsetMinutes()} * 600'000'000;
    const std::int64_t ticksPerDay = std::int64_t{86'400} * 10'000'000;
    // Rounds down, also before 1970, where plain division would round towards zero. Tick -1 gives
    // day -1 and leaves a rest of one day less one tick: 1969-12-31T23:59:59.9999999.
    const std::int64_t dayNumber = localTicks >= 0 ? localTicks / ticksPerDay : (localTicks - ticksPerDay + 1) / ticksPerDay;
    const year_month_day date{sys_days{days{dayNumber}}};
    // The fast path writes exactly four year digits. Text calls BeforeValue itself, so this must
    // return before the call further down.
    if (int(date.year()) < 1 || int(date.year()) > 9999) {
        Text(JsonTimeText(time));
        return;
    }
    std::int64_t rest = localTicks - dayNumber * ticksPerDay;
    const auto hours = static_cast<int>(rest / 36'000'000'000);
    rest %= 36'000'000'000;
    const auto minutes = static_cast<int>(rest / 600'000'000);
    rest %= 600'000'000;
    const auto seconds = static_cast<int>(rest / 10'000'000);
    auto fraction = static_cast<int>(rest % 10'000'000);
    const int offset = std::abs(time.OffsetMinutes());
    char text[40];
    int length = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", int(date.year()), unsigned(date.month()),
                               unsigned(date.day()), hours, minutes, seconds);
    // Drops trailing zeros but keeps leading ones through the field width: 1200000 becomes 12 with
    // 2 digits, ".12", and 500000 becomes 5 with 2 digits, ".05". A zero fraction writes no dot,
    // and would never end the loop.
    if (fraction != 0) {
        int digits = 7;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length), ".%0*d", digits, fraction);
    }
    // The sign comes from the original offset, since hours alone would lose it: -30 minutes gives
    // "-00:30".
    length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length), "%c%02d:%02d", time.OffsetMinutes() < 0 ? '-' : '+',
                            offset / 60, offset % 60);
    BeforeValue();
    Quoted(std::string_view(text, static_cast<size_t>(length)));
}

void JsonTextWriter::OptionalTime(const std::optional<TimePoint>& time)
{
    if (time)
        Time(*time);
    else
        Null();
}

// A value inside an array starts a new line; one after a member name follows it.
void JsonTextWriter::BeforeValue()
{
    // The exchange stands first so that the flag is cleared on every call. The outermost value has
    // no open container and gets no line break either.
    if (std::exchange(m_afterName, false) || m_hasEntries.empty())
        return;
    Append(m_hasEntries.back() ? ",\n" : "\n");
    m_hasEntries.back() = true;
    Indent();
}

void JsonTextWriter::Open(char bracket)
{
    BeforeValue();
    Append(bracket);
    // Pushed only after BeforeValue, so that the bracket is indented and counted as an entry of
    // the container around it.
    m_hasEntries.push_back(false);
}

void JsonTextWriter::Close(char bracket)
{
    const bool hadEntries = m_hasEntries.back();
    // Popped before Indent, which puts the closing bracket at the level of the line that opened
    // it. Without entries it follows the opening bracket directly, as in "{}".
    m_hasEntries.pop_back();
    if (hadEntries) {
        Append('\n');
        Indent();
    }
    Append(bracket);
}

void JsonTextWriter::Indent()
{
    const size_t width = 2 * m_hasEntries.size();
    std::memset(Room(width), ' ', width);
}

void JsonTextWriter::Quoted(std::string_view utf8)
{
    Append('"');
    Escaped(utf8);
    Append('"');
}

void JsonTextWriter::QuotedWithByteEscapes(QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    const auto escaped = [this](QStringView plain) {
        const QByteArray utf8 = plain.toUtf8();
        Escaped(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    };
    Append('"');
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0xDC80 || unit > 0xDCFF || (i > 0 && text[i - 1].isHighSurrogate()))
            continue;
        escaped(text.sliced(plainFrom, i - plainFrom));
        const char escape[] = {'\\', 'u', 'd', 'c', hex[(unit >> 4) & 0xF], hex[unit & 0xF]};
        Append(escape, 6);
        plainFrom = i + 1;
    }
    escaped(text.sliced(plainFrom));
    Append('"');
}

void JsonTextWriter::Escaped(std::string_view utf8)
{
    static const char hex[] = "0123456789abcdef";
    size_t plainFrom = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters and stay in the run, which is
        // copied in one piece when an escape or the end is reached.
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        Append(utf8.data() + plainFrom, i - plainFrom);
        plainFrom = i + 1;
        switch (byte) {
        case '"': Append("\\\""); break;
        case '\\': Append("\\\\"); break;
        case '\b': Append("\\b"); break;
        case '\f': Append("\\f"); break;
        case '\n': Append("\\n"); break;
        case '\r': Append("\\r"); break;
        case '\t': Append("\\t"); break;
        default: {
            const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
            Append(escape, 6);
        }
        }
    }
    Append(utf8.data() + plainFrom, utf8.size() - plainFrom);
}

bool JsonTextWriter::TryQuotedAscii(QStringView text)
{
    const char16_t* units = text.utf16();
    const auto size = static_cast<size_t>(text.size());
    // Kept for rolling back: resetting m_length discards what was written, and the next Append
    // overwrites it.
    const size_t start = m_length;
    char* out = Room(size + 2);
    *out++ = '"';
    bool plain = true;
    for (size_t i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit >= 0x80) {
            m_length = start;
            return false;
        }
        // The loop goes on after a character that needs an escape, because a later non-ASCII one
        // must still make the whole attempt return false.
        plain = plain && unit >= 0x20 && unit != u'"' && unit != u'\\';
        out[i] = static_cast<char>(unit);
    }
    out[size] = '"';
    if (!plain) {
        // Escapes needed: write it again through the general path.
        const std::string ascii(out, size);
        // The text was copied out first, since Quoted now writes over the same bytes.
        m_length = start;
        Quoted(ascii);
    }
    return true;
}

char* JsonTextWriter::Room(size_t extra)
{
    // At least doubles the buffer, so that many small appends cause few resizes. The pointer
    // returned holds only until the next call, which may move the buffer, and the caller must fill
    // all `extra` bytes, as they already count as written.
    if (m_length + extra > static_cast<size_t>(m_out.size()))
        m_out.resize(static_cast<qsizetype>(std::max({m_length + extra, 2 * static_cast<size_t>(m_out.size()), size_t{4096}})));
    char* room = m_out.data() + m_length;
    m_length += extra;
    return room;
}

QByteArray JsonTextWriter::Take()
{
    // Cuts off the spare room, whose bytes are not part of the text. With the length back at 0,
    // the writer can start another text once all containers are closed.
    m_out.truncate(static_cast<qsizetype>(m_length));
    m_length = 0;
    return std::move(m_out);
}

} // namespace velmor
