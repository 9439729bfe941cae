#pragma once

#include "App/Controls/Model/DiffSide.h"

namespace velmor {

// The other end of a moved block that the user asked to go to.
struct MoveTargetRequestedEventArgs
{
    int FileIndex = 0;
    DiffSide Side = DiffSide::Left;
    int Line = 0;
};

} // namespace velmor
