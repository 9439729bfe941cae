#pragma once

#include "App/Merging/MergeCellKind.h"
#include "Foundation/RecordText.h"

namespace velmor {

// One column's line in a merge row.
struct MergeCell
{
    MergeCellKind Kind = MergeCellKind::Filler;
    // The line's text without its terminator; it shares the document's buffer.
    QString Text;
    // Zero-based line in its own version's document; -1 for result and filler cells.
    int Line = -1;

    static MergeCell Filler() { return {}; }

    bool operator==(const MergeCell&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("MergeCell")).Add("Kind", Kind).Add("Text", Text).Add("Line", Line).Text(); }
};

} // namespace velmor
