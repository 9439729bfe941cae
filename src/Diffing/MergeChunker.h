#pragma once

#include "Core/DiffHunk.h"
#include "Core/TextLines.h"
#include "Diffing/MergeChunk.h"

#include <span>
#include <vector>

namespace velmor {

// Cuts the base of a three-way merge into chunks from the hunks of base→ours and
// base→theirs. Hunks of the two sides join one chunk when their base ranges overlap, or
// when they touch and one of them (or the chunk so far) is an empty insertion point;
// changes that merely neighbour each other stay separate chunks.
class MergeChunker
{
public:
    // `oursHunks` and `theirsHunks` have their left ranges in the base; `ours` and
    // `theirs` are the lines of the two sides, compared (texts only) to tell `BothSame`
    // from `Conflict`. The base ranges of the chunks cover [0, baseLineCount) in order.
    static std::vector<MergeChunk> Cut(int baseLineCount, const TextLines& ours, const TextLines& theirs,
                                       std::span<const DiffHunk> oursHunks, std::span<const DiffHunk> theirsHunks);

    // Whether both ranges hold the same line texts, ordinally; endings are not compared.
    static bool SameTexts(const TextLines& ours, const LineRange& oursRange, const TextLines& theirs,
                          const LineRange& theirsRange);
};

} // namespace velmor
