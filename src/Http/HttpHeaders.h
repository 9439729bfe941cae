#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace velmor {

struct HttpHeader
{
    QString Name;
    QString Value;

    bool operator==(const HttpHeader&) const = default;
};

// Header lines in the order they were added. Names compare ignoring ASCII case; a name
// may occur more than once.
class HttpHeaders
{
public:
    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<HttpHeader> headers);

    // Appends a line, keeping any line of the same name.
    void Add(QString name, QString value);
    // Replaces every line of the name with one line.
    void Set(const QString& name, QString value);
    void Remove(const QString& name);

    bool Contains(const QString& name) const;
    // The values of every line of the name joined with ", ", as a repeated header reads on
    // the wire; none when there is no such line.
    std::optional<QString> Get(const QString& name) const;

    const std::vector<HttpHeader>& Lines() const { return m_lines; }
    bool IsEmpty() const { return m_lines.empty(); }

    // Fails with ArgumentException when a name or value could break the request apart:
    // a CR, LF or NUL anywhere, an empty name, a name with characters other than the
    // token characters of HTTP, or a value with characters beyond Latin-1.
    void Validate() const;

    // True for a non-empty text of HTTP token characters only (a header name, a method,
    // a product name or version).
    static bool IsToken(const QString& text);

    bool operator==(const HttpHeaders&) const = default;

private:
    std::vector<HttpHeader> m_lines;
};

} // namespace velmor
