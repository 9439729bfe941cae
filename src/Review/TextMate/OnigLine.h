#pragma once

#include <QStringView>

#include <cstdint>
#include <string>
#include <vector>

namespace velmor::textmate {

// One line prepared for matching: its UTF-8 bytes (Oniguruma works on UTF-8) with the
// line feed that TextMate grammars expect after every line, and the way back from byte
// offsets to UTF-16 offsets. Regular expressions remember their last search per line by
// the line's id, so every instance gets an id of its own.
class OnigLine
{
public:
    // The line text without its ending; a "\n" is appended.
    explicit OnigLine(QStringView text);

    // The first `byteLength` bytes of another line, as a line of its own.
    OnigLine(const OnigLine& whole, int byteLength);

    OnigLine(const OnigLine&) = delete;
    OnigLine& operator=(const OnigLine&) = delete;

    const std::string& Bytes() const { return m_bytes; }
    int Length() const { return static_cast<int>(m_bytes.size()); }
    std::uint64_t Id() const { return m_id; }

    // The UTF-16 offset of a byte offset that lies on a character boundary.
    int ToUtf16(int byteOffset) const
    {
        return m_utf16Offsets.empty() ? byteOffset : m_utf16Offsets[static_cast<std::size_t>(byteOffset)];
    }

private:
    static std::uint64_t NextId();

    std::string m_bytes;
    // Empty when every character is ASCII (byte and UTF-16 offsets agree); otherwise one
    // entry per byte offset, 0 to Length() inclusive.
    std::vector<int> m_utf16Offsets;
    std::uint64_t m_id;
};

} // namespace velmor::textmate
