#pragma once

#include "App/Controls/Model/DiffBoundValues.h"
#include "App/Controls/Model/DiffStagingMode.h"
#include "App/Controls/Model/ThreadRowRequest.h"
#include "App/Settings/DiffLayout.h"
#include "Diffing/FileDiff.h"

#include <optional>
#include <set>
#include <vector>

namespace velmor {

// What the diff control built its display model from. A rebuild from equal inputs would
// make the same rows, and one whose inputs differ only in the cards' row counts the same
// rows of lines, so the control keeps or adjusts the rows it has instead of laying out a
// large diff again.
struct DisplayModelInputs
{
    FileDiffPtr Diff;
    DiffLayout Layout = DiffLayout::SideBySide;
    std::optional<int> Context;
    std::set<int> ExpandedGaps;
    MovedBlockListPtr Moves;
    int FileIndex = 0;
    // The hunk bars of the rows depend on it.
    DiffStagingMode StagingMode = DiffStagingMode::None;
    std::vector<ThreadRowRequest> Requests;

    // Everything but the cards' requests is the same.
    bool ShowsSameLines(const DisplayModelInputs& other) const
    {
        return Diff == other.Diff && Layout == other.Layout && Context == other.Context && ExpandedGaps == other.ExpandedGaps
               && Moves == other.Moves && FileIndex == other.FileIndex && StagingMode == other.StagingMode;
    }
};

} // namespace velmor
