#pragma once

#include <QObject>

namespace velmor {
namespace ThreadSideMeta {
Q_NAMESPACE

// The side of a comparison a thread sits on.
enum class ThreadSide {
    Left = 0, // the older version
    Right = 1, // the newer version
};
Q_ENUM_NS(ThreadSide)

} // namespace ThreadSideMeta
using ThreadSideMeta::ThreadSide;
} // namespace velmor
