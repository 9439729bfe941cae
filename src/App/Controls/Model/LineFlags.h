#pragma once

#include <set>
#include <vector>

namespace velmor {

// One flag per line of a document, so that painting asks about a line in constant time
// instead of searching a set. Lines outside the document are never flagged.
class LineFlags
{
public:
    // All flags off, for a document of that many lines.
    void Reset(int lineCount) { m_flags.assign(static_cast<size_t>(std::max(lineCount, 0)), false); }
    // Exactly the given lines on.
    void Assign(const std::set<int>& lines, int lineCount)
    {
        Reset(lineCount);
        for (int line : lines)
            Set(line, true);
    }
    void Set(int line, bool on)
    {
        if (line >= 0 && static_cast<size_t>(line) < m_flags.size())
            m_flags[static_cast<size_t>(line)] = on;
    }
    bool Has(int line) const { return line >= 0 && static_cast<size_t>(line) < m_flags.size() && m_flags[static_cast<size_t>(line)]; }
    int LineCount() const { return static_cast<int>(m_flags.size()); }

private:
    std::vector<bool> m_flags;
};

} // namespace velmor
