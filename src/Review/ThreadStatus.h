#pragma once

#include <QObject>

namespace velmor {
namespace ThreadStatusMeta {
Q_NAMESPACE

// The status of a comment thread. `Unknown` stands for a status the service reports that no
// other member names; `Comment` marks a conversation comment shown as a thread of its own.
enum class ThreadStatus {
    Active = 0,
    Pending = 1,
    Resolved = 2,
    WontFix = 3,
    ByDesign = 4,
    Closed = 5,
    Unknown = 6,
    Comment = 7,
};
Q_ENUM_NS(ThreadStatus)

} // namespace ThreadStatusMeta
using ThreadStatusMeta::ThreadStatus;
} // namespace velmor
