/*
 * Spreads the diff's highlight maps into one table per side, so that a lookup is a bounds check
 * and an index.
 */
#include "App/Controls/Diff/DiffLineRanges.h"

namespace velmor {
namespace {

std::vector<const std::vector<CharRange>*> ByLine(const HighlightMap& map, size_t lineCount)
{
    std::vector<const std::vector<CharRange>*> byLine(lineCount, nullptr);
    for (const auto& [line, ranges] : map) {
        // Entries outside the side's lines are dropped, as they have no slot.
        if (line >= 0 && static_cast<size_t>(line) < lineCount)
            byLine[static_cast<size_t>(line)] = &ranges;
    }
    return byLine;
}

} // namespace

DiffLineRanges::DiffLineRanges(FileDiffPtr diff)
    : m_diff(std::move(diff))
{
    // Without a diff both tables stay empty and For returns null for every line.
    if (!m_diff)
        return;
    m_byLine[0] = ByLine(m_diff->LeftHighlights(), m_diff->Left()->Lines().size());
    m_byLine[1] = ByLine(m_diff->RightHighlights(), m_diff->Right()->Lines().size());
}

const std::vector<CharRange>* DiffLineRanges::For(DiffSide side, int line) const
{
    const auto& byLine = m_byLine[static_cast<size_t>(side)];
    return line >= 0 && static_cast<size_t>(line) < byLine.size() ? byLine[static_cast<size_t>(line)] : nullptr;
}

} // namespace velmor
