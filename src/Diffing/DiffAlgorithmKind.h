#pragma once

#include <QObject>

namespace velmor {
namespace DiffAlgorithmKindMeta {
Q_NAMESPACE

// The line algorithm of a diff: the histogram diff (with its Myers fall-back) or the
// Myers bisection alone.
enum class DiffAlgorithmKind {
    Histogram = 0,
    Myers = 1,
};
Q_ENUM_NS(DiffAlgorithmKind)

} // namespace DiffAlgorithmKindMeta
using DiffAlgorithmKindMeta::DiffAlgorithmKind;
} // namespace velmor
