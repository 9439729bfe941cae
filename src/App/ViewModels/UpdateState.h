#pragma once

#include <QObject>

namespace velmor {
namespace UpdateStateMeta {
Q_NAMESPACE

// Where the last update check left things.
enum class UpdateState {
    Idle = 0,
    Checking = 1,
    Available = 2,
    UpToDate = 3,
    Failed = 4,
};
Q_ENUM_NS(UpdateState)

} // namespace UpdateStateMeta
using UpdateStateMeta::UpdateState;
} // namespace velmor
