#pragma once

#include <QObject>

namespace velmor {
namespace DiffLineKindMeta {
Q_NAMESPACE

// What one cell of a display row shows.
enum class DiffLineKind {
    Unchanged = 0, // a line outside every hunk
    Removed = 1,   // a left line inside a hunk
    Added = 2,     // a right line inside a hunk
    Moved = 3,     // a removed or added line that belongs to a moved block of this file
    Filler = 4,    // no line: padding where the other side has more lines
    Collapsed = 5, // the row of a folded gap
    Thread = 6,    // a row reserved for a review card
    Hunk = 7,      // a hunk header row
};
Q_ENUM_NS(DiffLineKind)

} // namespace DiffLineKindMeta
using DiffLineKindMeta::DiffLineKind;
} // namespace velmor
