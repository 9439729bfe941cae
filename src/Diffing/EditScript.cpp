/*
 * Keeps the changed flags of both sides and turns them into hunks by walking the two sides
 * together. Unchanged elements advance in pairs, and each stretch of changed elements between them
 * becomes one hunk.
 */
#include "Diffing/EditScript.h"

#include "Foundation/InvalidOperationException.h"

#include <algorithm>

namespace velmor {

void EditScript::ChangeFlags::Mark(int start, int end)
{
    // Element i lives in slot i + 1, so marking [2, 4) fills slots 3 and 4 and leaves both
    // sentinels clear.
    if (end > start)
        std::fill(m_slots.begin() + start + 1, m_slots.begin() + end + 1, std::uint8_t(1));
}

EditScript::EditScript(std::vector<int> leftIds, std::vector<int> rightIds)
    : m_leftIds(std::move(leftIds))
    , m_rightIds(std::move(rightIds))
    , m_leftChanged(static_cast<int>(m_leftIds.size()))
    , m_rightChanged(static_cast<int>(m_rightIds.size()))
{
}

std::vector<DiffHunk> EditScript::ToHunks() const
{
    std::vector<DiffHunk> hunks;
    const int leftCount = m_leftChanged.Count();
    const int rightCount = m_rightChanged.Count();
    int i = 0;
    int j = 0;
    while (i < leftCount || j < rightCount) {
        if (i < leftCount && j < rightCount && !m_leftChanged[i] && !m_rightChanged[j]) {
            ++i;
            ++j;
            continue;
        }
        // The sentinel after the last element is never set, so these runs stop at the end.
        int leftEnd = i;
        // Flags 0 1 0 on the left and 0 1 1 0 on the right give one hunk, left [1, 2) against
        // right [1, 3).
        while (m_leftChanged[leftEnd])
            ++leftEnd;
        int rightEnd = j;
        while (m_rightChanged[rightEnd])
            ++rightEnd;
        // Neither side has a changed run here, so one side is used up while the other still has an
        // unchanged element. Without the throw, i and j would stand still and the loop would not
        // end.
        if (leftEnd == i && rightEnd == j)
            throw InvalidOperationException(QStringLiteral("Edit script is inconsistent: unchanged elements do not pair up."));
        hunks.push_back(DiffHunk{LineRange(i, leftEnd - i), LineRange(j, rightEnd - j)});
        i = leftEnd;
        j = rightEnd;
    }
    return hunks;
}

} // namespace velmor
