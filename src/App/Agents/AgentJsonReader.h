#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace velmor {

// Where a value stands, for the messages of type faults: the member's key, and whether
// the value is an element of the array under that key. No key means the whole text.
struct AgentJsonPlace
{
    const char* Key = nullptr;
    bool Element = false;
};

// Reads the agent JSON dialect from UTF-8 one value at a time, for readers that know the
// shape they expect: JSON as the standard has it, plus line and block comments and a
// trailing comma in objects and arrays. Every fault (malformed text, invalid UTF-8, a
// value of the wrong type, a number that is not a 32-bit integer, nesting deeper than 64
// levels) throws AgentJsonException with the byte offset where it was found.
class AgentJsonReader
{
public:
    // Nesting allowed: the outermost object or array counts as level 1.
    static constexpr int MaximumDepth = 64;

    // A leading byte-order mark is skipped.
    explicit AgentJsonReader(QByteArrayView utf8);

    // Consumes the literal null when it comes next.
    bool TryNull();

    // Objects: BeginObject, then NextMember until it answers false; the member's value
    // must be read or skipped after each true answer.
    void BeginObject(AgentJsonPlace place);
    bool NextMember();
    const QString& Key() const { return m_key; }

    // Arrays: BeginArray, then NextElement until it answers false, reading each element.
    void BeginArray(AgentJsonPlace place);
    bool NextElement();

    QString ReadString(AgentJsonPlace place);
    // A JSON number without fraction or exponent within the signed 32-bit range.
    int ReadInt32(AgentJsonPlace place);
    bool ReadBool(AgentJsonPlace place);
    // Reads past the next value of any type, checking it all the same.
    void SkipValue();
    // Fails unless only white space and comments remain.
    void ExpectEnd();

    // The offset of the next value, after white space and comments.
    qsizetype ValueOffset();
    [[noreturn]] void Fail(const QString& reason, qsizetype offset) const;
    [[noreturn]] void FailValue(AgentJsonPlace place, const char* expected, qsizetype offset);

private:
    enum class Kind { Object, Array, String, Number, Literal };

    Kind PeekKind();
    void SkipSpace();
    void SkipComment();
    void Open(char bracket);
    bool Next(char closing);
    void ReadLiteral(const char* literal, qsizetype length);
    void DecodeString(QString& out);
    void SkipNumber();
    [[noreturn]] void FailUnexpected();
    qsizetype Offset(const char* at) const { return at - m_begin; }
    bool AtEnd() const { return m_at == m_end; }

    const char* m_begin;
    const char* m_at;
    const char* m_end;
    QString m_key;
    // Per open object or array: whether an element was read yet (commas come between).
    std::vector<bool> m_started;
};

} // namespace velmor
