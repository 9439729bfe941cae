#pragma once

#include "App/Controls/Model/DiffStagingMode.h"
#include "App/Controls/Model/StagingAction.h"
#include "Diffing/LineSelection.h"

#include <optional>

namespace velmor {

// Which staging requests the diff control lets through, and with which lines.
class StagingRequestRules
{
public:
    // Unstaged changes can be staged or discarded, staged ones only unstaged; without
    // staging nothing fits.
    static bool Fits(DiffStagingMode mode, StagingAction action);

    // The picked lines when any are picked, else the current hunk's; none when that is
    // missing or empty.
    static std::optional<LineSelection> Choose(const LineSelection& picked, const std::optional<LineSelection>& currentHunk);
};

} // namespace velmor
