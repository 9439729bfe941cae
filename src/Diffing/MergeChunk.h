#pragma once

#include "Core/LineRange.h"
#include "Diffing/MergeChunkKind.h"
#include "Foundation/RecordText.h"

namespace velmor {

// One chunk of a three-way merge: a stretch of the base (empty at an insertion point) and
// the lines that correspond to it in ours and in theirs.
struct MergeChunk
{
    MergeChunkKind Kind = MergeChunkKind::Unchanged;
    LineRange Base;
    LineRange Ours;
    LineRange Theirs;

    bool operator==(const MergeChunk&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("MergeChunk")).Add("Kind", Kind).Add("Base", Base).Add("Ours", Ours).Add("Theirs", Theirs).Text();
    }
};

} // namespace velmor
