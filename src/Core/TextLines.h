#pragma once

#include "Core/TextLine.h"

#include <QString>
#include <QStringView>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <vector>

namespace velmor {

// The lines of one text, held compactly: the text once, and for each line where it starts
// with its ending packed in (8 bytes a line, where a vector of TextLine takes 32). A line
// is handed out as a TextLine value made on demand, whose Text shares the text's buffer,
// so reading a line costs no allocation and the lines of a large file cost no more than
// their table. Immutable once built; any number of threads read it at once (a made line
// only touches the buffer's atomic reference count).
//
// Every line in the buffer is followed by one slot for its terminator (two for "\r\n"),
// which holds a NUL, so that each line's utf16() ends where it should although it shares
// the buffer; a last line without an ending uses the NUL that every QString keeps past its
// end.
class TextLines
{
public:
    // A random-access iterator whose elements are made on demand, so it yields values.
    class Iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = TextLine;
        using difference_type = std::ptrdiff_t;
        using reference = TextLine;
        using pointer = void;

        Iterator() = default;
        Iterator(const TextLines* lines, std::size_t index) : m_lines(lines), m_index(index) {}

        TextLine operator*() const { return (*m_lines)[m_index]; }
        TextLine operator[](difference_type offset) const { return (*m_lines)[Offset(offset)]; }

        Iterator& operator++() { ++m_index; return *this; }
        Iterator operator++(int) { Iterator before = *this; ++m_index; return before; }
        Iterator& operator--() { --m_index; return *this; }
        Iterator operator--(int) { Iterator before = *this; --m_index; return before; }
        Iterator& operator+=(difference_type offset) { m_index = Offset(offset); return *this; }
        Iterator& operator-=(difference_type offset) { m_index = Offset(-offset); return *this; }
        friend Iterator operator+(Iterator it, difference_type offset) { return it += offset; }
        friend Iterator operator+(difference_type offset, Iterator it) { return it += offset; }
        friend Iterator operator-(Iterator it, difference_type offset) { return it -= offset; }
        friend difference_type operator-(const Iterator& a, const Iterator& b)
        {
            return static_cast<difference_type>(a.m_index) - static_cast<difference_type>(b.m_index);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.m_index <=> b.m_index; }

    private:
        std::size_t Offset(difference_type offset) const
        {
            return static_cast<std::size_t>(static_cast<difference_type>(m_index) + offset);
        }

        const TextLines* m_lines = nullptr;
        std::size_t m_index = 0;
    };

    using value_type = TextLine;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = TextLine;
    using const_reference = TextLine;
    using iterator = Iterator;
    using const_iterator = Iterator;

    TextLines() = default;
    // Packs lines built one by one (staging, merges, tests) into one buffer.
    TextLines(std::span<const TextLine> lines);
    TextLines(const std::vector<TextLine>& lines) : TextLines(std::span<const TextLine>(lines)) {}
    TextLines(std::initializer_list<TextLine> lines) : TextLines(std::span<const TextLine>(lines.begin(), lines.size())) {}

    std::size_t size() const { return m_starts.empty() ? 0 : m_starts.size() - 1; }
    bool empty() const { return size() == 0; }

    // The line at `index` (< size()), its Text sharing this text's buffer.
    TextLine operator[](std::size_t index) const;
    TextLine front() const { return (*this)[0]; }
    TextLine back() const { return (*this)[size() - 1]; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

    // A line's characters and ending without making its TextLine, for loops over many
    // lines that only read them. The view lives as long as these lines.
    QStringView TextOf(std::size_t index) const
    {
        const std::uint64_t start = StartOf(index);
        return QStringView(m_text.constData() + start, static_cast<qsizetype>(StartOf(index + 1) - start - GapOf(index)));
    }
    LineEnding EndingOf(std::size_t index) const { return static_cast<LineEnding>(m_starts[index] & EndingMask); }

    friend bool operator==(const TextLines& a, const TextLines& b);
    friend bool operator==(const TextLines& a, const std::vector<TextLine>& b);

private:
    friend class TextDecoder;

    // What the decoder builds: `text` with a NUL already in the first slot after each line,
    // and for each line its start and ending (Pack), then the position after the last
    // line's slots.
    TextLines(QString text, std::vector<std::uint64_t> starts) : m_text(std::move(text)), m_starts(std::move(starts)) {}

    static constexpr std::uint64_t EndingMask = 3;
    static std::uint64_t Pack(std::uint64_t start, LineEnding ending) { return start << 2 | static_cast<std::uint64_t>(ending); }
    // The slots after a line: its terminator's length, and one for a line without one.
    static std::uint64_t Gap(LineEnding ending) { return ending == LineEnding::CarriageReturnLineFeed ? 2 : 1; }

    std::uint64_t StartOf(std::size_t index) const { return m_starts[index] >> 2; }
    std::uint64_t GapOf(std::size_t index) const { return Gap(EndingOf(index)); }

    QString m_text;
    // One entry per line (start << 2 | ending), then one past the last line's slots; empty
    // when there are no lines.
    std::vector<std::uint64_t> m_starts;
};

} // namespace velmor
