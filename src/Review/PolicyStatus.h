#pragma once

#include <QObject>

namespace velmor {
namespace PolicyStatusMeta {
Q_NAMESPACE

// The state of one policy or check evaluation.
enum class PolicyStatus {
    Approved = 0,
    Rejected = 1,
    Running = 2,
    Queued = 3,
    NotApplicable = 4,
    Broken = 5,
};
Q_ENUM_NS(PolicyStatus)

} // namespace PolicyStatusMeta
using PolicyStatusMeta::PolicyStatus;
} // namespace velmor
