/*
 * Decides whether a staging action suits the diff's mode and which lines it takes. The two
 * functions keep no state and neither calls the other, so a lines choice says nothing about
 * whether the action fits.
 */
#include "App/Controls/Model/StagingRequestRules.h"

namespace velmor {

bool StagingRequestRules::Fits(DiffStagingMode mode, StagingAction action)
{
    switch (mode) {
    case DiffStagingMode::Unstaged:
        return action == StagingAction::Stage || action == StagingAction::Discard;
    case DiffStagingMode::Staged:
        return action == StagingAction::Unstage;
    case DiffStagingMode::None:
        break;
    }
    return false;
}

std::optional<LineSelection> StagingRequestRules::Choose(const LineSelection& picked, const std::optional<LineSelection>& currentHunk)
{
    if (!picked.IsEmpty())
        return picked;
    if (!currentHunk || currentHunk->IsEmpty())
        return std::nullopt;
    return currentHunk;
}

} // namespace velmor
