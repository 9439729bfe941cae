#include "Diffing/LineInterner.h"

#include "Diffing/TextChars.h"

#include <QHashFunctions>

#include <cstdint>

namespace velmor {
namespace {

// 8 bytes: the interner holds one per distinct line, so its size shows in the peak memory
// of a large diff. A key names the first line that had it, by its position across both
// sides (left lines first); the table finds the text and ending through it.
struct Key
{
    std::uint32_t Line;
    std::uint32_t Hash;
};

// An open-addressing table from line key to id, over the lines of both sides (and, when
// white space is ignored, their stripped texts), which outlive the table. It grows with
// the distinct keys rather than being sized for every line: large files repeat many lines
// (braces, blank lines), and the table shows in the peak memory of their diff.
class KeyTable
{
public:
    KeyTable(const TextLines& left, const TextLines& right, WhitespaceMode mode)
        : m_left(left)
        , m_right(right)
        , m_mode(mode)
        , m_slots(MinimumSlots, -1)
        , m_mask(m_slots.size() - 1)
    {
        if (mode == WhitespaceMode::IgnoreAll)
            m_stripped.reserve(left.size() + right.size());
    }

    std::vector<int> InternAll(const TextLines& lines, size_t firstLine)
    {
        std::vector<int> ids;
        ids.reserve(lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            ids.push_back(Id(static_cast<std::uint32_t>(firstLine + i)));
        return ids;
    }

private:
    // The side and index of a line by its position across both sides.
    std::pair<const TextLines*, size_t> Locate(std::uint32_t line) const
    {
        return line < m_left.size() ? std::pair(&m_left, size_t{line}) : std::pair(&m_right, line - m_left.size());
    }

    // The key's text: the line's, or with white space ignored its stripped text (which
    // shares the line's characters when it had no white space).
    QStringView TextAt(std::uint32_t line) const
    {
        if (m_mode == WhitespaceMode::IgnoreAll)
            return m_stripped[line];
        const auto [lines, index] = Locate(line);
        return lines->TextOf(index);
    }

    LineEnding EndingAt(std::uint32_t line) const
    {
        if (m_mode == WhitespaceMode::IgnoreAll)
            return LineEnding::None;
        const auto [lines, index] = Locate(line);
        return lines->EndingOf(index);
    }

    int Id(std::uint32_t line)
    {
        if (m_mode == WhitespaceMode::IgnoreAll) {
            const auto [lines, index] = Locate(line);
            m_stripped.push_back(TextChars::RemoveWhiteSpace((*lines)[index].Text));
        }
        const QStringView text = TextAt(line);
        const LineEnding ending = EndingAt(line);
        const size_t fullHash = qHash(text) ^ (static_cast<size_t>(ending) * 0x9E3779B97F4A7C15ull);
        const auto hash = static_cast<std::uint32_t>(fullHash ^ (fullHash >> 32));
        for (size_t slot = hash & m_mask;; slot = (slot + 1) & m_mask) {
            const int id = m_slots[slot];
            if (id < 0) {
                const int newId = static_cast<int>(m_keys.size());
                m_slots[slot] = newId;
                m_keys.push_back({line, hash});
                if (m_keys.size() * 2 > m_slots.size())
                    Grow();
                return newId;
            }
            const Key& key = m_keys[static_cast<size_t>(id)];
            if (key.Hash == hash && EndingAt(key.Line) == ending && TextAt(key.Line) == text)
                return id;
        }
    }

    // Doubles the slots once the keys fill half of them (so a probe stays short) and puts
    // every key back by its kept hash; ids do not change.
    void Grow()
    {
        m_slots.assign(m_slots.size() * 2, -1);
        m_mask = m_slots.size() - 1;
        for (size_t id = 0; id < m_keys.size(); ++id) {
            size_t slot = m_keys[id].Hash & m_mask;
            while (m_slots[slot] >= 0)
                slot = (slot + 1) & m_mask;
            m_slots[slot] = static_cast<int>(id);
        }
    }

    static constexpr size_t MinimumSlots = 1024;

    const TextLines& m_left;
    const TextLines& m_right;
    WhitespaceMode m_mode;
    std::vector<int> m_slots;
    size_t m_mask;
    std::vector<Key> m_keys;
    // With white space ignored, every line's stripped text, by line position.
    std::vector<QString> m_stripped;
};

} // namespace

std::pair<std::vector<int>, std::vector<int>> LineInterner::Intern(const TextLines& left, const TextLines& right,
                                                                   WhitespaceMode mode)
{
    KeyTable table(left, right, mode);
    std::vector<int> leftIds = table.InternAll(left, 0);
    std::vector<int> rightIds = table.InternAll(right, left.size());
    return {std::move(leftIds), std::move(rightIds)};
}

QString LineInterner::StripWhitespace(const QString& text)
{
    return TextChars::RemoveWhiteSpace(text);
}

} // namespace velmor
