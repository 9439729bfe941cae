#pragma once

#include "App/Controls/Model/DiffSide.h"
#include "Diffing/FileDiff.h"

#include <array>
#include <vector>

namespace velmor {

// The changed character ranges of a diff's lines as vectors by line, made once per diff so
// that painting a row looks its ranges up by index instead of searching the diff's maps.
class DiffLineRanges
{
public:
    explicit DiffLineRanges(FileDiffPtr diff);

    const FileDiffPtr& Diff() const { return m_diff; }
    // The ranges of a line, or null when it has none.
    const std::vector<CharRange>* For(DiffSide side, int line) const;

private:
    FileDiffPtr m_diff;
    // Point into the diff's maps, which the diff keeps alive.
    std::array<std::vector<const std::vector<CharRange>*>, 2> m_byLine;
};

} // namespace velmor
