#pragma once

#include "Diffing/ThreeWayMerge.h"

namespace velmor {

// The text the user edits when the merge result is edited by hand: the result under the
// resolutions, with every conflict that is still unresolved written as git marks one, so
// that editing never silently keeps the base lines in its place.
class MergeEditText
{
public:
    // An unresolved conflict reads "<<<<<<< " + `oursLabel`, the ours lines, "=======", the
    // theirs lines and ">>>>>>> " + `theirsLabel`; each marker line ends like the ours
    // document's first line (LF when it has none). Every other line keeps its own ending.
    static QString Build(const ThreeWayMerge& merge, const ConflictResolutions& resolutions, const QString& oursLabel,
                         const QString& theirsLabel);

    // The merged text that is saved: `ThreeWayMerge::BuildResult`, except that a side's
    // last line without an ending that other lines follow (a "both" choice, where ours
    // ends without a line break) gets the marker lines' ending instead of running into
    // the next line.
    static QString Result(const ThreeWayMerge& merge, const ConflictResolutions& resolutions);
};

} // namespace velmor
