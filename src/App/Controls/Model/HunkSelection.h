#pragma once

#include "App/Controls/Model/DiffDisplayModel.h"
#include "Diffing/LineSelection.h"

#include <optional>

namespace velmor {

// Which lines a hunk's staging acts on, and which hunk is the current one. A hunk here is
// the run of lines under one header row: hunks whose gap was too short to fold share a
// header and are staged together.
class HunkSelection
{
public:
    // The changed lines under a header row, up to the next header or fold: left lines of
    // removed and moved cells, right lines of added and moved cells. Context lines,
    // fillers and card rows never take part. Empty for a row that is not a header.
    static LineSelection HunkLines(const DiffDisplayModel& model, int headerRow);

    // The row a current hunk is looked up from: the caret's row when a pane has the
    // focus, else three rows below the first visible one (row 3 of an empty view).
    static int ReferenceRow(std::optional<int> caretRow, std::optional<int> firstVisibleRow);

    // The last header row at or above the reference row, else the first header row;
    // none without header rows.
    static std::optional<int> HeaderRowFor(const DiffDisplayModel& model, int referenceRow);
};

} // namespace velmor
