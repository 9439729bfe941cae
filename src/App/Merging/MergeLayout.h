#pragma once

#include <QObject>

namespace velmor {
namespace MergeLayoutMeta {
Q_NAMESPACE

// The panes of the merge control.
enum class MergeLayout {
    ThreeWay = 0,   // "3-way": ours, result, theirs
    WithBase = 1,   // "With base": ours, base, result, theirs
    ResultOnly = 2, // "Result only"
};
Q_ENUM_NS(MergeLayout)

} // namespace MergeLayoutMeta
using MergeLayoutMeta::MergeLayout;
} // namespace velmor
