#pragma once

#include <QObject>

namespace velmor {
namespace MergeColumnMeta {
Q_NAMESPACE

// The columns of the merge panes. Which of them show depends on the layout: ours, result
// and theirs for three-way; all four with the base; the result alone.
enum class MergeColumn {
    Ours = 0,
    Base = 1,
    Result = 2,
    Theirs = 3,
};
Q_ENUM_NS(MergeColumn)

} // namespace MergeColumnMeta
using MergeColumnMeta::MergeColumn;
} // namespace velmor
