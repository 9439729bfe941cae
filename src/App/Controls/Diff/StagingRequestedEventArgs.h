#pragma once

#include "App/Controls/Model/StagingAction.h"
#include "Diffing/LineSelection.h"

namespace velmor {

// Lines to stage, unstage or discard, raised by the diff control for its host.
struct StagingRequestedEventArgs
{
    LineSelection Selection;
    StagingAction Action = StagingAction::Stage;
};

} // namespace velmor
