#pragma once

#include "App/Controls/Model/DisplayRow.h"
#include "Diffing/FileDiff.h"

#include <vector>

namespace velmor {

// Puts a header row above every visible run of lines: at the top of the file (unless it
// begins with a fold) and after every fold. Runs are separated only by folds, so hunks
// whose gap stayed open share one header.
class HunkHeaderRows
{
public:
    // Inserts the header rows and moves each hunk start to the new index of its row;
    // starts beyond the last row move to the end of the list.
    static void Insert(const FileDiff& diff, std::vector<DisplayRow>& rows, std::vector<int>& hunkStarts);

    // The header of the run that starts at row `first`, reading the rows without headers.
    static HunkHeader For(const FileDiff& diff, const std::vector<DisplayRow>& rows, int first);
};

} // namespace velmor
