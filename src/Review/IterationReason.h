#pragma once

#include <QObject>

namespace velmor {
namespace IterationReasonMeta {
Q_NAMESPACE

// How a review iteration came into being; `Other` covers every other reason a service gives.
enum class IterationReason {
    Create = 0,
    Push = 1,
    ForcePush = 2,
    Rebase = 3,
    Other = 4,
};
Q_ENUM_NS(IterationReason)

} // namespace IterationReasonMeta
using IterationReasonMeta::IterationReason;
} // namespace velmor
