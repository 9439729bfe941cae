/*
 * Pulls values one at a time out of a UTF-8 byte range that the reader points into without copying
 * it. Its state is a cursor, the last member name and a stack with one flag per open object or
 * array. The typed reads first call PeekKind, which skips white space and comments and judges the
 * value by its first byte, and then consume the value. BeginObject and BeginArray push a level;
 * NextMember and NextElement pop it at the closing bracket, so a caller must run those loops until
 * they answer false.
 */
#include "App/Agents/AgentJsonReader.h"

#include "App/Agents/AgentJsonException.h"

#include <limits>

namespace velmor {
namespace {

using uchar8 = unsigned char;

// The length of the well-formed UTF-8 sequence of a character above U+007F at `p`, or 0
// when the bytes are not one (a stray continuation byte, an overlong form, an encoded
// surrogate, a value above U+10FFFF, a sequence cut short).
int MultiByteLength(const uchar8* p, const uchar8* end)
{
    // The lead byte settles the length and in four cases narrows the second byte: after E0 it must
    // be at least A0 and after F0 at least 90 (less is overlong), after ED at most 9F (more is a
    // surrogate), after F4 at most 8F (more passes U+10FFFF). The bytes E2 82 AC, for instance,
    // give 3.
    const uchar8 lead = p[0];
    const auto continuation = [&](int i, uchar8 low = 0x80, uchar8 high = 0xBF) {
        return p + i < end && p[i] >= low && p[i] <= high;
    };
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const uchar8 low = lead == 0xE0 ? 0xA0 : 0x80;
        const uchar8 high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uchar8 low = lead == 0xF0 ? 0x90 : 0x80;
        const uchar8 high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// The pointers look into the caller's bytes, which must outlive the reader. m_begin stays in front
// of a byte-order mark, so offsets count its three bytes.
AgentJsonReader::AgentJsonReader(QByteArrayView utf8)
    : m_begin(utf8.data())
    , m_at(utf8.data())
    , m_end(utf8.data() + utf8.size())
{
    if (utf8.startsWith("\xEF\xBB\xBF"))
        m_at += 3;
}

// A value that starts with n is either consumed as null or reported as a fault. When the answer is
// false, just white space and comments have been passed, and the caller can go on to read the
// value.
bool AgentJsonReader::TryNull()
{
    SkipSpace();
    if (AtEnd() || *m_at != 'n')
        return false;
    ReadLiteral("null", 4);
    return true;
}

void AgentJsonReader::BeginObject(AgentJsonPlace place)
{
    if (PeekKind() != Kind::Object)
        FailValue(place, "an object", Offset(m_at));
    Open('{');
}

bool AgentJsonReader::NextMember()
{
    if (!Next('}'))
        return false;
    if (*m_at != '"')
        Fail(QStringLiteral("Expected a member name in double quotes"), Offset(m_at));
    // All levels share this one key buffer, and members of a nested object overwrite it, so a
    // caller must act on Key() before it reads the value.
    DecodeString(m_key);
    SkipSpace();
    if (AtEnd() || *m_at != ':')
        Fail(QStringLiteral("Expected ':' after the member name \"%1\"").arg(m_key), Offset(m_at));
    ++m_at;
    return true;
}

void AgentJsonReader::BeginArray(AgentJsonPlace place)
{
    if (PeekKind() != Kind::Array)
        FailValue(place, "an array", Offset(m_at));
    Open('[');
}

bool AgentJsonReader::NextElement()
{
    return Next(']');
}

QString AgentJsonReader::ReadString(AgentJsonPlace place)
{
    if (PeekKind() != Kind::String)
        FailValue(place, "a string", Offset(m_at));
    QString text;
    DecodeString(text);
    return text;
}

int AgentJsonReader::ReadInt32(AgentJsonPlace place)
{
    if (PeekKind() != Kind::Number)
        FailValue(place, "a whole number", Offset(m_at));
    const char* start = m_at;
    SkipNumber();
    const bool negative = *start == '-';
    qint64 magnitude = 0;
    // SkipNumber has already checked the syntax, so a byte here that is no digit belongs to a
    // fraction or exponent: 1.0 and 1e3 are refused although their values are whole.
    for (const char* p = start + (negative ? 1 : 0); p < m_at; ++p) {
        if (!IsDigit(*p))
            FailValue(place, "a whole number", Offset(start));
        magnitude = magnitude * 10 + (*p - '0');
        // One past the maximum is let through because -2147483648 has that magnitude. Beyond it
        // the loop stops, so a long run of digits cannot overflow the 64-bit sum. The range check
        // below then accepts -2147483648 and refuses 2147483648.
        if (magnitude > qint64(std::numeric_limits<int>::max()) + 1)
            break;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        FailValue(place, "a whole number within the 32-bit range", Offset(start));
    return static_cast<int>(value);
}

bool AgentJsonReader::ReadBool(AgentJsonPlace place)
{
    if (PeekKind() != Kind::Literal || *m_at == 'n')
        FailValue(place, "true or false", Offset(m_at));
    const bool value = *m_at == 't';
    value ? ReadLiteral("true", 4) : ReadLiteral("false", 5);
    return value;
}

// The recursion is bounded, as Open refuses to go deeper than MaximumDepth.
void AgentJsonReader::SkipValue()
{
    switch (PeekKind()) {
    case Kind::Object:
        Open('{');
        while (NextMember())
            SkipValue();
        break;
    case Kind::Array:
        Open('[');
        while (NextElement())
            SkipValue();
        break;
    // Decoded in full and then dropped, so that a bad escape or invalid UTF-8 is reported here
    // too.
    case Kind::String: {
        QString ignored;
        DecodeString(ignored);
        break;
    }
    case Kind::Number:
        SkipNumber();
        break;
    case Kind::Literal:
        if (*m_at == 'n')
            ReadLiteral("null", 4);
        else
            ReadBool({});
        break;
    }
}

void AgentJsonReader::ExpectEnd()
{
    SkipSpace();
    if (!AtEnd())
        Fail(QStringLiteral("Unexpected text after the end of the document"), Offset(m_at));
}

qsizetype AgentJsonReader::ValueOffset()
{
    // Skipped first so that the offset is that of the value's own first byte, not of the space
    // before it.
    SkipSpace();
    return Offset(m_at);
}

void AgentJsonReader::Fail(const QString& reason, qsizetype offset) const
{
    throw AgentJsonException(reason, offset);
}

void AgentJsonReader::FailValue(AgentJsonPlace place, const char* expected, qsizetype offset)
{
    QString found;
    // ReadInt32 gets here after it has consumed the number, so the cursor goes back to the start
    // of the value for PeekKind to classify it.
    m_at = m_begin + offset;
    switch (PeekKind()) {
    case Kind::Object: found = QStringLiteral("an object"); break;
    case Kind::Array: found = QStringLiteral("an array"); break;
    case Kind::String: found = QStringLiteral("a string"); break;
    case Kind::Number: found = QStringLiteral("a number"); break;
    case Kind::Literal: found = *m_at == 'n' ? QStringLiteral("null") : *m_at == 't' ? QStringLiteral("true") : QStringLiteral("false"); break;
    }
    // A number of the right kind but out of range or with a fraction names the number.
    if (found == QLatin1String("a number")) {
        const char* start = m_at;
        SkipNumber();
        found = QString::fromLatin1(start, m_at - start);
    }
    QString what;
    if (!place.Key)
        what = QStringLiteral("The document");
    else if (place.Element)
        what = QStringLiteral("Each element of \"%1\"").arg(QLatin1String(place.Key));
    else
        what = QStringLiteral("\"%1\"").arg(QLatin1String(place.Key));
    // The comma at the end is part of the sentence, because the exception appends the offset:
    // "startLine" must be a whole number, not 1.5, at byte 12.
    Fail(QStringLiteral("%1 must be %2, not %3,").arg(what, QLatin1String(expected), found), offset);
}

// Looks at the first byte without consuming it, so tru counts as a Literal here and fails later in
// ReadLiteral.
AgentJsonReader::Kind AgentJsonReader::PeekKind()
{
    SkipSpace();
    if (AtEnd())
        Fail(QStringLiteral("The text ends where a value was expected"), Offset(m_at));
    switch (*m_at) {
    case '{': return Kind::Object;
    case '[': return Kind::Array;
    case '"': return Kind::String;
    case 't': case 'f': case 'n': return Kind::Literal;
    default:
        if (*m_at == '-' || IsDigit(*m_at))
            return Kind::Number;
        FailUnexpected();
    }
}

void AgentJsonReader::SkipSpace()
{
    while (!AtEnd()) {
        const char c = *m_at;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            ++m_at;
        else if (c == '/')
            SkipComment();
        else
            return;
    }
}

void AgentJsonReader::SkipComment()
{
    const char* start = m_at;
    if (m_end - m_at < 2 || (m_at[1] != '/' && m_at[1] != '*'))
        FailUnexpected();
    const bool block = m_at[1] == '*';
    m_at += 2;
    for (;;) {
        if (AtEnd()) {
            if (block)
                Fail(QStringLiteral("The comment that starts here is never closed"), Offset(start));
            return;
        }
        const auto c = static_cast<uchar8>(*m_at);
        if (!block && c == '\n')
            return;
        if (block && c == '*' && m_at + 1 < m_end && m_at[1] == '/') {
            m_at += 2;
            return;
        }
        if (c < 0x80) {
            ++m_at;
        } else if (const int length = MultiByteLength(reinterpret_cast<const uchar8*>(m_at), reinterpret_cast<const uchar8*>(m_end))) {
            m_at += length;
        } else {
            Fail(QStringLiteral("The text is not valid UTF-8"), Offset(m_at));
        }
    }
}

void AgentJsonReader::Open(char bracket)
{
    // Tested before the push: with 64 levels open, the next bracket fails and the offset points at
    // it.
    if (static_cast<int>(m_started.size()) == MaximumDepth)
        Fail(QStringLiteral("The JSON nests deeper than %1 levels").arg(MaximumDepth), Offset(m_at));
    Q_ASSERT(*m_at == bracket);
    ++m_at;
    m_started.push_back(false);
}

// Answers true with the cursor at the start of an element, or false once the closing bracket is
// consumed and its level popped. For [1,] the first call marks the level as started; the second
// passes the comma, meets the bracket and ends the array. In [1,,2] the second comma stays at the
// cursor and fails when the element is read.
bool AgentJsonReader::Next(char closing)
{
    SkipSpace();
    if (AtEnd())
        Fail(QStringLiteral("The text ends inside an %1").arg(closing == '}' ? QLatin1String("object") : QLatin1String("array")),
             Offset(m_at));
    if (m_started.back()) {
        if (*m_at == closing) {
            ++m_at;
            m_started.pop_back();
            return false;
        }
        if (*m_at != ',')
            Fail(QStringLiteral("Expected ',' or '%1'").arg(QLatin1Char(closing)), Offset(m_at));
        ++m_at;
        SkipSpace();
        if (AtEnd())
            Fail(QStringLiteral("The text ends inside an %1").arg(closing == '}' ? QLatin1String("object") : QLatin1String("array")),
                 Offset(m_at));
    }
    // Also after a comma: a trailing comma is allowed.
    if (*m_at == closing) {
        ++m_at;
        m_started.pop_back();
        return false;
    }
    m_started.back() = true;
    return true;
}

void AgentJsonReader::ReadLiteral(const char* literal, qsizetype length)
{
    // The length is tested first to keep the comparison inside the text. The cursor has not moved
    // yet, so a mismatch is reported at the first letter of the literal.
    if (m_end - m_at < length || QByteArrayView(m_at, length) != QByteArrayView(literal, length))
        FailUnexpected();
    m_at += length;
}

void AgentJsonReader::DecodeString(QString& out)
{
    const char* start = m_at;
    ++m_at; // the opening quotation mark
    // Find the closing quotation mark first: the UTF-16 text is never longer than the bytes.
    const char* close = m_at;
    // A backslash takes the next byte with it, so an escaped quotation mark does not end the
    // string. For the same reason the decoder below finds the byte after a backslash in front of
    // the closing mark.
    while (close < m_end && *close != '"')
        close += *close == '\\' ? 2 : 1;
    if (close >= m_end)
        Fail(QStringLiteral("The string that starts here is never closed"), Offset(start));

    out.resize(close - m_at);
    char16_t* write = reinterpret_cast<char16_t*>(out.data());
    char16_t* const first = write;
    const auto* p = reinterpret_cast<const uchar8*>(m_at);
    const auto* const stop = reinterpret_cast<const uchar8*>(close);
    while (p < stop) {
        const uchar8 c = *p;
        if (c >= 0x20 && c < 0x80 && c != '\\') {
            *write++ = c;
            ++p;
        } else if (c == '\\') {
            const char escape = static_cast<char>(p[1]);
            p += 2;
            switch (escape) {
            case '"': *write++ = u'"'; break;
            case '\\': *write++ = u'\\'; break;
            case '/': *write++ = u'/'; break;
            case 'b': *write++ = u'\b'; break;
            case 'f': *write++ = u'\f'; break;
            case 'n': *write++ = u'\n'; break;
            case 'r': *write++ = u'\r'; break;
            case 't': *write++ = u'\t'; break;
            case 'u': {
                // The escape becomes one UTF-16 unit as it stands. The halves of a surrogate pair
                // come from two escapes in a row and are not checked for a partner, so the lone
                // U+DC80 to U+DCFF that AgentJsonWriter writes come back unchanged.
                int unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = p + i < stop ? HexValue(static_cast<char>(p[i])) : -1;
                    if (digit < 0)
                        Fail(QStringLiteral("Expected four hexadecimal digits after \\u"), Offset(reinterpret_cast<const char*>(p)) - 2);
                    unit = unit * 16 + digit;
                }
                *write++ = static_cast<char16_t>(unit);
                p += 4;
                break;
            }
            default:
                Fail(QStringLiteral("Invalid escape sequence in a string"), Offset(reinterpret_cast<const char*>(p)) - 2);
            }
        } else if (c < 0x20) {
            Fail(QStringLiteral("A control character must be escaped in a string"), Offset(reinterpret_cast<const char*>(p)));
        } else {
            const int length = MultiByteLength(p, stop);
            if (length == 0)
                Fail(QStringLiteral("The text is not valid UTF-8"), Offset(reinterpret_cast<const char*>(p)));
            char32_t code = length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
            // Each following byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
            // 0x20AC.
            for (int i = 1; i < length; ++i)
                code = (code << 6) | (p[i] & 0x3F);
            if (code > 0xFFFF) {
                *write++ = QChar::highSurrogate(code);
                *write++ = QChar::lowSurrogate(code);
            } else {
                *write++ = static_cast<char16_t>(code);
            }
            p += length;
        }
    }
    out.truncate(write - first);
    m_at = close + 1;
}

// Needs a minus sign or a digit at the cursor, which PeekKind has established for the callers.
void AgentJsonReader::SkipNumber()
{
    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    const char* start = m_at;
    const auto digits = [&] {
        const char* from = m_at;
        while (!AtEnd() && IsDigit(*m_at))
            ++m_at;
        return m_at > from;
    };
    if (*m_at == '-')
        ++m_at;
    // A leading zero stands alone: in 01 the 1 is left behind and fails where a comma, a closing
    // bracket or the end is expected.
    if (!AtEnd() && *m_at == '0')
        ++m_at;
    else if (!digits())
        Fail(QStringLiteral("Invalid number"), Offset(start));
    if (!AtEnd() && *m_at == '.') {
        ++m_at;
        if (!digits())
            Fail(QStringLiteral("Invalid number"), Offset(start));
    }
    if (!AtEnd() && (*m_at == 'e' || *m_at == 'E')) {
        ++m_at;
        if (!AtEnd() && (*m_at == '+' || *m_at == '-'))
            ++m_at;
        if (!digits())
            Fail(QStringLiteral("Invalid number"), Offset(start));
    }
}

// Reads the byte at the cursor, so it must not be called at the end of the text. Bytes outside
// printable ASCII are shown as two hexadecimal digits, such as 0x01.
void AgentJsonReader::FailUnexpected()
{
    const auto c = static_cast<uchar8>(*m_at);
    if (c >= 0x20 && c < 0x7F)
        Fail(QStringLiteral("Unexpected character '%1'").arg(QLatin1Char(static_cast<char>(c))), Offset(m_at));
    Fail(QStringLiteral("Unexpected byte 0x%1").arg(QString::number(c, 16).toUpper().rightJustified(2, u'0')), Offset(m_at));
}

} // namespace velmor
