#pragma once

#include "Core/LineRange.h"
#include "Core/TextDocument.h"

namespace velmor {

// Lines that a merge chunk contributes to the merged text: a range of one of the merge's
// three documents.
struct MergeSegment
{
    TextDocumentPtr Document;
    LineRange Lines;

    bool operator==(const MergeSegment&) const = default;
};

} // namespace velmor
