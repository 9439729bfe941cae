#pragma once

#include <QObject>

namespace velmor {
namespace StagingActionMeta {
Q_NAMESPACE

// What a staging request does with the chosen lines.
enum class StagingAction {
    Stage = 0,
    Unstage = 1,
    Discard = 2,
};
Q_ENUM_NS(StagingAction)

} // namespace StagingActionMeta
using StagingActionMeta::StagingAction;
} // namespace velmor
