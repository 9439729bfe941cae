/*
 * Converts a line of UTF-16 text to UTF-8 bytes with a closing line feed and builds the table that
 * leads byte offsets back to UTF-16 offsets. Pure ASCII text takes a short path that leaves the
 * table empty, which ToUtf16 reads as "offsets are equal". Other text is encoded by hand so that
 * bytes and table entries are pushed together and stay in step. Both constructors draw a fresh id,
 * because search caches compare lines by id alone.
 */
#include "Review/TextMate/OnigLine.h"

#include <atomic>

namespace velmor::textmate {

std::uint64_t OnigLine::NextId()
{
    // Counting starts at 1 because the caches use 0 for "no line searched yet". Relaxed order is
    // enough, as only uniqueness matters.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

OnigLine::OnigLine(QStringView text)
    : m_id(NextId())
{
    bool ascii = true;
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        m_bytes.resize(static_cast<std::size_t>(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i)
            m_bytes[static_cast<std::size_t>(i)] = static_cast<char>(text[i].unicode());
        m_bytes.push_back('\n');
        return;
    }

    // A UTF-16 unit needs at most 3 bytes; a surrogate pair needs 4 for two units.
    m_bytes.reserve(static_cast<std::size_t>(text.size()) * 3 + 1);
    m_utf16Offsets.reserve(static_cast<std::size_t>(text.size()) * 3 + 2);
    auto append = [this](char32_t code, int utf16Offset) {
        char buffer[4];
        int count = 0;
        if (code < 0x80) {
            buffer[count++] = static_cast<char>(code);
        } else if (code < 0x800) {
            buffer[count++] = static_cast<char>(0xC0 | (code >> 6));
            buffer[count++] = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            buffer[count++] = static_cast<char>(0xE0 | (code >> 12));
            buffer[count++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            buffer[count++] = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            buffer[count++] = static_cast<char>(0xF0 | (code >> 18));
            buffer[count++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            buffer[count++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            buffer[count++] = static_cast<char>(0x80 | (code & 0x3F));
        }
        // Each byte of a character maps to the character's first UTF-16 unit.
        for (int i = 0; i < count; ++i) {
            m_bytes.push_back(buffer[i]);
            m_utf16Offsets.push_back(utf16Offset);
        }
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            append(QChar::surrogateToUcs4(unit, text[i + 1].unicode()), static_cast<int>(i));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate cannot be UTF-8; it matches as U+FFFD and keeps its place.
            append(0xFFFD, static_cast<int>(i));
        } else {
            append(unit, static_cast<int>(i));
        }
    }
    m_bytes.push_back('\n');
    // One entry for the line feed and one for the offset past it: "é" gives the bytes C3 A9 0A and
    // the table 0, 0, 1, 2.
    m_utf16Offsets.push_back(static_cast<int>(size));
    m_utf16Offsets.push_back(static_cast<int>(size) + 1);
}

OnigLine::OnigLine(const OnigLine& whole, int byteLength)
    : m_bytes(whole.m_bytes, 0, static_cast<std::size_t>(byteLength))
    , m_id(NextId())
{
    // The extra entry keeps the end offset convertible. No line feed is added to the prefix.
    if (!whole.m_utf16Offsets.empty())
        m_utf16Offsets.assign(whole.m_utf16Offsets.begin(), whole.m_utf16Offsets.begin() + byteLength + 1);
}

} // namespace velmor::textmate
