#include "App/Agents/AgentJsonWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace velmor {
namespace {

const char HexDigits[] = "0123456789ABCDEF";

// Printable ASCII that is written as it is: everything from the space to the tilde except
// the quotation mark and backslash, which JSON requires escaped, and six marks that mean
// something to HTML, URLs or shells.
constexpr std::array<bool, 128> PlainAscii = [] {
    std::array<bool, 128> plain{};
    for (int c = 0x20; c <= 0x7E; ++c)
        plain[c] = true;
    for (const char mark : {'"', '&', '\'', '+', '<', '>', '\\', '`'})
        plain[static_cast<unsigned char>(mark)] = false;
    return plain;
}();

char* WriteEscape(char* out, char16_t unit)
{
    *out++ = '\\';
    *out++ = 'u';
    *out++ = HexDigits[(unit >> 12) & 0xF];
    *out++ = HexDigits[(unit >> 8) & 0xF];
    *out++ = HexDigits[(unit >> 4) & 0xF];
    *out++ = HexDigits[unit & 0xF];
    return out;
}

} // namespace

void AgentJsonWriter::BeginObject()
{
    BeforeValue();
    Append("{", 1);
    m_hasElements.push_back(false);
}

void AgentJsonWriter::EndObject()
{
    Close('}');
}

void AgentJsonWriter::BeginArray()
{
    BeforeValue();
    Append("[", 1);
    m_hasElements.push_back(false);
}

void AgentJsonWriter::EndArray()
{
    Close(']');
}

void AgentJsonWriter::Key(const char* key)
{
    BeforeValue();
    const qsizetype length = static_cast<qsizetype>(std::strlen(key));
    char* out = Room(length + 4);
    *out++ = '"';
    out = std::copy_n(key, length, out);
    *out++ = '"';
    *out++ = ':';
    *out++ = ' ';
    m_length += length + 4;
    m_afterKey = true;
}

void AgentJsonWriter::String(const QString& text)
{
    BeforeValue();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    // Room for the worst case, every unit escaped.
    char* const first = Room(2 + 6 * size);
    char* out = first;
    *out++ = '"';
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        if (c < 128 && PlainAscii[c]) {
            *out++ = static_cast<char>(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            out = WriteEscape(out, c);
            out = WriteEscape(out, units[++i]);
        } else if (QChar::isSurrogate(c)) {
            // U+DC80 to U+DCFF alone carry a file name's byte that is not UTF-8: written
            // as themselves, a path sent back names the same file.
            out = WriteEscape(out, c >= 0xDC80 && c <= 0xDCFF ? c : u'\uFFFD');
        } else {
            out = WriteEscape(out, c);
        }
    }
    *out++ = '"';
    m_length += out - first;
}

void AgentJsonWriter::Int(int number)
{
    BeforeValue();
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    Append(digits, end - digits);
}

void AgentJsonWriter::Bool(bool value)
{
    BeforeValue();
    value ? Append("true", 4) : Append("false", 5);
}

QByteArray AgentJsonWriter::Bytes() const
{
    return m_out.left(m_length);
}

QByteArray AgentJsonWriter::TakeBytes()
{
    m_out.truncate(m_length);
    m_length = 0;
    return std::move(m_out);
}

void AgentJsonWriter::BeforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_hasElements.empty())
        return;
    if (m_hasElements.back())
        Append(",", 1);
    m_hasElements.back() = true;
    NewLine(static_cast<int>(m_hasElements.size()));
}

void AgentJsonWriter::Close(char bracket)
{
    const bool hadElements = m_hasElements.back();
    m_hasElements.pop_back();
    if (hadElements)
        NewLine(static_cast<int>(m_hasElements.size()));
    Append(&bracket, 1);
}

void AgentJsonWriter::NewLine(int depth)
{
    char* out = Room(1 + 2 * depth);
    *out++ = '\n';
    std::fill_n(out, 2 * depth, ' ');
    m_length += 1 + 2 * depth;
}

void AgentJsonWriter::Append(const char* text, qsizetype length)
{
    std::copy_n(text, length, Room(length));
    m_length += length;
}

char* AgentJsonWriter::Room(qsizetype extra)
{
    // The buffer grows by doubling and is cut to the written length only when taken, so
    // that each value costs no reallocation of its own.
    const qsizetype needed = m_length + extra;
    if (needed > m_out.size())
        m_out.resize(std::max(needed, 2 * m_out.size()));
    return m_out.data() + m_length;
}

} // namespace velmor
