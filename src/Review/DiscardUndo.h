#pragma once

#include "Review/WorktreeSnapshot.h"

#include <vector>

namespace velmor {

// Everything a discard overwrote, kept by the caller for as long as it offers undo.
// Undoing does not consume it.
struct DiscardUndo
{
    std::vector<WorktreeSnapshot> Files; // in the order the files were given
    QString What;                        // shown after "Discarded ": "3 lines in app.cs", "changes to 2 files"
    // What the discard left at each path of Files, in the same order (Fingerprint()), so
    // that undo can tell whether the file was changed since.
    std::vector<QByteArray> After;

    bool operator==(const DiscardUndo&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("DiscardUndo")).Add("Files", Files).Add("What", What).Text(); }
};

} // namespace velmor
