#pragma once

#include "Diffing/EditScript.h"

#include <stop_token>

namespace velmor {

// A pair of half-open element ranges of one edit script, as both algorithms walk them.
struct DiffRange
{
    int LeftStart = 0;
    int LeftEnd = 0;
    int RightStart = 0;
    int RightEnd = 0;

    int LeftCount() const { return LeftEnd - LeftStart; }
    int RightCount() const { return RightEnd - RightStart; }

    // The step that opens every pass of both algorithms: drops the common prefix, then the
    // common suffix; when one side is then empty, marks the other side changed and returns
    // false (nothing is left to diff); otherwise checks the token and returns true.
    bool StripCommonEnds(EditScript& script, const std::stop_token& token);
};

} // namespace velmor
