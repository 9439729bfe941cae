#pragma once

#include <QObject>

namespace velmor {
namespace MergeChunkKindMeta {
Q_NAMESPACE

// How one stretch of the base fared in the two sides of a three-way merge.
enum class MergeChunkKind : qint32 {
    Unchanged = 0,  // neither side changed it
    OursOnly = 1,   // only ours changed it
    TheirsOnly = 2, // only theirs changed it
    BothSame = 3,   // both changed it to the same line texts
    Conflict = 4,   // both changed it differently
};
Q_ENUM_NS(MergeChunkKind)

} // namespace MergeChunkKindMeta
using MergeChunkKindMeta::MergeChunkKind;
} // namespace velmor
