#include "Diffing/LineInterner.h"

#include "Diffing/TextChars.h"

#include <QHashFunctions>

#include <bit>
#include <cstdint>

namespace velmor {
namespace {

// 16 bytes: the interner holds one per distinct line, so its size shows in the peak
// memory of a large diff.
struct Key
{
    const QString* Text;
    std::uint32_t Hash;
    LineEnding Ending;
};

// An open-addressing table from line key to id. Keys point at the callers' line texts (or
// into `m_stripped`), which outlive the table.
class KeyTable
{
public:
    KeyTable(size_t lineCount, WhitespaceMode mode)
        : m_mode(mode)
        , m_slots(std::bit_ceil(std::max<size_t>(16, lineCount * 2)), -1)
        , m_mask(m_slots.size() - 1)
    {
        m_keys.reserve(lineCount);
        if (mode == WhitespaceMode::IgnoreAll)
            m_stripped.reserve(lineCount);
    }

    std::vector<int> InternAll(std::span<const TextLine> lines)
    {
        std::vector<int> ids;
        ids.reserve(lines.size());
        for (const TextLine& line : lines)
            ids.push_back(Id(line));
        return ids;
    }

private:
    int Id(const TextLine& line)
    {
        const QString* text = &line.Text;
        LineEnding ending = line.Ending;
        if (m_mode == WhitespaceMode::IgnoreAll) {
            ending = LineEnding::None;
            QString stripped = TextChars::RemoveWhiteSpace(line.Text);
            if (stripped.size() != line.Text.size()) {
                m_stripped.push_back(std::move(stripped));
                text = &m_stripped.back();
            }
        }
        const size_t fullHash = qHash(QStringView(*text)) ^ (static_cast<size_t>(ending) * 0x9E3779B97F4A7C15ull);
        const auto hash = static_cast<std::uint32_t>(fullHash ^ (fullHash >> 32));
        for (size_t slot = hash & m_mask;; slot = (slot + 1) & m_mask) {
            const int id = m_slots[slot];
            if (id < 0) {
                m_slots[slot] = static_cast<int>(m_keys.size());
                m_keys.push_back({text, hash, ending});
                return m_slots[slot];
            }
            const Key& key = m_keys[static_cast<size_t>(id)];
            if (key.Hash == hash && key.Ending == ending && *key.Text == *text)
                return id;
        }
    }

    WhitespaceMode m_mode;
    std::vector<int> m_slots;
    size_t m_mask;
    std::vector<Key> m_keys;
    // Stripped texts that differ from their line; reserved for every line up front, so
    // the vector never moves them and pointers to them stay valid.
    std::vector<QString> m_stripped;
};

} // namespace

std::pair<std::vector<int>, std::vector<int>> LineInterner::Intern(std::span<const TextLine> left,
                                                                   std::span<const TextLine> right,
                                                                   WhitespaceMode mode)
{
    KeyTable table(left.size() + right.size(), mode);
    std::vector<int> leftIds = table.InternAll(left);
    std::vector<int> rightIds = table.InternAll(right);
    return {std::move(leftIds), std::move(rightIds)};
}

QString LineInterner::StripWhitespace(const QString& text)
{
    return TextChars::RemoveWhiteSpace(text);
}

} // namespace velmor
