#pragma once

#include <QObject>

namespace velmor {
namespace MergeRowKindMeta {
Q_NAMESPACE

enum class MergeRowKind {
    Lines = 0,   // one line (or filler) per column
    Actions = 1, // the button row above a conflict
    Fold = 2,    // stands for hidden unchanged lines
};
Q_ENUM_NS(MergeRowKind)

} // namespace MergeRowKindMeta
using MergeRowKindMeta::MergeRowKind;
} // namespace velmor
