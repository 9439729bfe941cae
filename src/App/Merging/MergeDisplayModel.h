#pragma once

#include "App/Merging/MergeRow.h"
#include "Diffing/ThreeWayMerge.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace velmor {

class MergeDisplayModel;
using MergeDisplayModelPtr = std::shared_ptr<const MergeDisplayModel>;

// The rows the merge panes show for one merge and its resolutions: every chunk's lines
// start on the same row in each column (shorter sides padded below), each conflict gets
// a button row above its lines, and long unchanged stretches may fold into one row. A
// pure function of its inputs, rebuilt whole on every change.
class MergeDisplayModel
{
public:
    // `contextLines`: unchanged lines kept beside each change when folding; absent, nothing
    // folds. `openedFolds`: chunk indices whose fold the user opened. Fails with
    // ArgumentOutOfRangeException ("contextLines") for a negative count.
    static MergeDisplayModelPtr Create(const ThreeWayMerge& merge, const ConflictResolutions& resolutions,
                                       std::optional<int> contextLines, const std::set<int>& openedFolds = {});

    // Row i is line i + 1 of every pane's text.
    const std::vector<MergeRow>& Rows() const { return m_rows; }
    // The chunk index of every conflict, resolved or not, to the index of its button row.
    const std::map<int, int>& ConflictRows() const { return m_conflictRows; }

private:
    MergeDisplayModel() = default;

    std::vector<MergeRow> m_rows;
    std::map<int, int> m_conflictRows;
};

} // namespace velmor
