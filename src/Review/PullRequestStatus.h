#pragma once

#include <QObject>

namespace velmor {
namespace PullRequestStatusMeta {
Q_NAMESPACE

// Whether a pull request is open, merged or given up.
enum class PullRequestStatus {
    Active = 0,
    Completed = 1,
    Abandoned = 2,
};
Q_ENUM_NS(PullRequestStatus)

} // namespace PullRequestStatusMeta
using PullRequestStatusMeta::PullRequestStatus;
} // namespace velmor
