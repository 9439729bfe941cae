/*
 * Keeps header lines in a plain vector and searches it linearly, ignoring case, so order and
 * repeated names survive. Adding checks nothing; `Validate` has to be called before the lines are
 * sent.
 */
#include "Http/HttpHeaders.h"

#include "Foundation/ArgumentException.h"

#include <algorithm>

namespace velmor {

namespace {

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The token characters of RFC 9110, which are all a header name may hold.
bool IsTokenChar(QChar c)
{
    // The bounds drop control characters, the space, DEL and everything beyond ASCII; the list
    // below then drops the separators.
    const char16_t u = c.unicode();
    if (u >= 0x7F || u <= 0x20)
        return false;
    return !QStringLiteral("\"(),/:;<=>?@[\\]{}").contains(c);
}

bool BreaksLine(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0);
}

} // namespace

HttpHeaders::HttpHeaders(std::initializer_list<HttpHeader> headers)
    : m_lines(headers)
{
}

void HttpHeaders::Add(QString name, QString value)
{
    m_lines.push_back({std::move(name), std::move(value)});
}

void HttpHeaders::Set(const QString& name, QString value)
{
    // The new line goes to the end, not to the place of the one it replaces.
    Remove(name);
    Add(name, std::move(value));
}

void HttpHeaders::Remove(const QString& name)
{
    std::erase_if(m_lines, [&](const HttpHeader& line) { return SameName(line.Name, name); });
}

bool HttpHeaders::Contains(const QString& name) const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const HttpHeader& line) { return SameName(line.Name, name); });
}

std::optional<QString> HttpHeaders::Get(const QString& name) const
{
    // An empty optional means no such line, which differs from a line with an empty value: "a" and
    // "" join to "a, ".
    std::optional<QString> joined;
    for (const HttpHeader& line : m_lines) {
        if (!SameName(line.Name, name))
            continue;
        if (joined)
            joined->append(QStringLiteral(", ") + line.Value);
        else
            joined = line.Value;
    }
    return joined;
}

void HttpHeaders::Validate() const
{
    for (const HttpHeader& line : m_lines) {
        // Tested before the token rule, which would also refuse such a name but quote it raw; here
        // the breaks are written as visible escapes.
        if (std::any_of(line.Name.begin(), line.Name.end(), BreaksLine)
            || std::any_of(line.Value.begin(), line.Value.end(), BreaksLine))
            throw ArgumentException(QStringLiteral("The header '%1' holds a line break or a NUL character, which cannot be sent.")
                                        .arg(QString(line.Name).replace(QLatin1Char('\r'), QStringLiteral("\\r"))
                                                 .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
                                                 .replace(QChar(0), QStringLiteral("\\0"))),
                                    QStringLiteral("headers"));
        if (!IsToken(line.Name))
            throw ArgumentException(QStringLiteral("'%1' is not a valid header name.").arg(line.Name), QStringLiteral("headers"));
        // "é" (0xE9) passes, while "€" (0x20AC) fails because it does not fit in one Latin-1 byte.
        if (std::any_of(line.Value.begin(), line.Value.end(), [](QChar c) { return c.unicode() > 0xFF; }))
            throw ArgumentException(QStringLiteral("The value of the header '%1' holds characters that a header cannot carry.").arg(line.Name),
                                    QStringLiteral("headers"));
    }
}

bool HttpHeaders::IsToken(const QString& text)
{
    // `all_of` is true for an empty range, so emptiness needs its own test.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), IsTokenChar);
}

} // namespace velmor
