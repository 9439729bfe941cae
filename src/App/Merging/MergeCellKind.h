#pragma once

#include <QObject>

namespace velmor {
namespace MergeCellKindMeta {
Q_NAMESPACE

// How one cell of a merge row is coloured and marked.
enum class MergeCellKind {
    Unchanged = 0,
    Ours = 1,     // a line that ours changed
    Theirs = 2,   // a line that theirs changed
    Conflict = 3, // a line of a conflict that is still unresolved
    Resolved = 4, // a result line that a change or a resolution supplied
    Filler = 5,   // no line: pads a column that has none in this row
};
Q_ENUM_NS(MergeCellKind)

} // namespace MergeCellKindMeta
using MergeCellKindMeta::MergeCellKind;
} // namespace velmor
