#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace velmor {

// Writes the agent JSON dialect: pure ASCII, two-space indentation with LF line breaks,
// `"key": value`, a non-empty object or array opening on its key's line with one element
// per line, empty ones as `{}` and `[]`, and no line break after the last bracket.
//
// Strings escape the eight marks " & ' + < > \ ` , every control character and every
// character above U+007E as \u and four upper-case hexadecimal digits, so the text
// survives any stream encoding and any embedding in HTML or a shell. A character above
// U+FFFF is written as its two surrogate halves. A lone U+DC80 to U+DCFF, the form in which
// a file name carries a byte that is not UTF-8 (FileNameCodec), is written as itself, so
// the agent can send the path back; any other lone surrogate as \uFFFD.
class AgentJsonWriter
{
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The key of the next member; keys are plain ASCII names and written unescaped.
    void Key(const char* key);

    void String(const QString& text);
    void Int(int number);
    void Bool(bool value);

    // The bytes written so far.
    QByteArray Bytes() const;
    // The bytes written, leaving the writer empty.
    QByteArray TakeBytes();

private:
    // Puts the separator and line break that come before a value at the current level.
    void BeforeValue();
    void Close(char bracket);
    void NewLine(int depth);
    void Append(const char* text, qsizetype length);
    // Makes room for `extra` more bytes and answers where they go.
    char* Room(qsizetype extra);

    QByteArray m_out;    // written up to m_length; the rest is room to grow into
    qsizetype m_length = 0;
    // Per open object or array: whether it holds an element yet.
    std::vector<bool> m_hasElements;
    // Set between Key() and the member's value, which then follows on the key's line.
    bool m_afterKey = false;
};

} // namespace velmor
