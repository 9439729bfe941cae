#include "App/Agents/AgentJsonWriter.h"

#include <charconv>

namespace velmor {
namespace {

const char HexDigits[] = "0123456789ABCDEF";

// Printable ASCII that the dialect still escapes: the quotation mark and backslash, which
// JSON requires, and marks that mean something to HTML, URLs or shells.
bool IsEscapedMark(char16_t c)
{
    switch (c) {
    case u'"': case u'&': case u'\'': case u'+': case u'<': case u'>': case u'\\': case u'`':
        return true;
    default:
        return false;
    }
}

void AppendEscape(QByteArray& out, char16_t unit)
{
    const char escape[6] = {'\\', 'u', HexDigits[(unit >> 12) & 0xF], HexDigits[(unit >> 8) & 0xF],
                            HexDigits[(unit >> 4) & 0xF], HexDigits[unit & 0xF]};
    out.append(escape, 6);
}

} // namespace

void AgentJsonWriter::BeginObject()
{
    BeforeValue();
    m_out.append('{');
    m_hasElements.push_back(false);
}

void AgentJsonWriter::EndObject()
{
    Close('}');
}

void AgentJsonWriter::BeginArray()
{
    BeforeValue();
    m_out.append('[');
    m_hasElements.push_back(false);
}

void AgentJsonWriter::EndArray()
{
    Close(']');
}

void AgentJsonWriter::Key(const char* key)
{
    BeforeValue();
    m_out.append('"').append(key).append("\": ", 3);
    m_afterKey = true;
}

void AgentJsonWriter::String(const QString& text)
{
    BeforeValue();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    m_out.reserve(m_out.size() + size + 2);
    m_out.append('"');
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        if (c >= 0x20 && c <= 0x7E && !IsEscapedMark(c)) {
            m_out.append(static_cast<char>(c));
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            AppendEscape(m_out, c);
            AppendEscape(m_out, units[++i]);
        } else if (QChar::isSurrogate(c)) {
            AppendEscape(m_out, u'\uFFFD');
        } else {
            AppendEscape(m_out, c);
        }
    }
    m_out.append('"');
}

void AgentJsonWriter::Int(int number)
{
    BeforeValue();
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    m_out.append(digits, end - digits);
}

void AgentJsonWriter::Bool(bool value)
{
    BeforeValue();
    m_out.append(value ? "true" : "false");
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
        m_out.append(',');
    m_hasElements.back() = true;
    NewLine(static_cast<int>(m_hasElements.size()));
}

void AgentJsonWriter::Close(char bracket)
{
    const bool hadElements = m_hasElements.back();
    m_hasElements.pop_back();
    if (hadElements)
        NewLine(static_cast<int>(m_hasElements.size()));
    m_out.append(bracket);
}

void AgentJsonWriter::NewLine(int depth)
{
    m_out.append('\n');
    m_out.append(2 * depth, ' ');
}

} // namespace velmor
