#pragma once

#include "Core/DiffHunk.h"

#include <cstdint>
#include <vector>

namespace velmor {

// The working state of one diff: an integer id per element (line or token) of each side
// and a changed flag per element, all clear at first. The algorithms mark flags, the
// compaction moves them, `ToHunks` reads them. Two elements are equal when their ids are.
// Not shared between threads.
class EditScript
{
public:
    // The changed flags of one side. Stored with a sentinel slot at each end (size n + 2,
    // element i at slot i + 1) that is never set, so that group walks may read index -1
    // and index n without a bounds check.
    class ChangeFlags
    {
    public:
        explicit ChangeFlags(int count)
            : m_slots(static_cast<size_t>(count) + 2, 0)
        {
        }

        int Count() const { return static_cast<int>(m_slots.size()) - 2; }
        // Valid for -1 <= i <= Count(); the sentinels read false.
        bool operator[](int i) const { return m_slots[static_cast<size_t>(i + 1)] != 0; }
        void Set(int i) { m_slots[static_cast<size_t>(i + 1)] = 1; }
        void Clear(int i) { m_slots[static_cast<size_t>(i + 1)] = 0; }
        // Sets the flags of [start, end).
        void Mark(int start, int end);

    private:
        std::vector<std::uint8_t> m_slots;
    };

    EditScript(std::vector<int> leftIds, std::vector<int> rightIds);

    const std::vector<int>& LeftIds() const { return m_leftIds; }
    const std::vector<int>& RightIds() const { return m_rightIds; }
    const ChangeFlags& LeftChanged() const { return m_leftChanged; }
    const ChangeFlags& RightChanged() const { return m_rightChanged; }
    ChangeFlags& LeftChanged() { return m_leftChanged; }
    ChangeFlags& RightChanged() { return m_rightChanged; }

    // Sets the changed flags of the half-open range [start, end) of one side.
    void MarkLeft(int start, int end) { m_leftChanged.Mark(start, end); }
    void MarkRight(int start, int end) { m_rightChanged.Mark(start, end); }

    // The maximal hunks of the flags, in order. Fails with InvalidOperationException when
    // unchanged elements do not pair up one to one.
    std::vector<DiffHunk> ToHunks() const;

private:
    std::vector<int> m_leftIds;
    std::vector<int> m_rightIds;
    ChangeFlags m_leftChanged;
    ChangeFlags m_rightChanged;
};

} // namespace velmor
