#pragma once

#include "Core/DiffHunk.h"
#include "Core/TextDocument.h"
#include "Diffing/DiffOptions.h"
#include "Diffing/HighlightMap.h"

#include <memory>
#include <vector>

namespace velmor {

class FileDiff;
using FileDiffPtr = std::shared_ptr<const FileDiff>;

// The result of one two-way diff: the two documents, the options used, the hunks in
// document order and, per side, the changed character ranges of each paired line.
// Created only by TextDiffer::Diff; immutable, read from any thread.
class FileDiff
{
public:
    using HunkList = std::vector<DiffHunk>;
    using HunkListPtr = std::shared_ptr<const HunkList>;

    const TextDocumentPtr& Left() const { return m_left; }
    const TextDocumentPtr& Right() const { return m_right; }
    const DiffOptionsPtr& Options() const { return m_options; }
    const HunkList& Hunks() const { return *m_hunks; }
    const HighlightMap& LeftHighlights() const { return *m_leftHighlights; }
    const HighlightMap& RightHighlights() const { return *m_rightHighlights; }
    // True when either document is binary; such a diff has no hunks and no highlights.
    bool IsBinary() const { return m_left->IsBinary() || m_right->IsBinary(); }

    // The shared lists behind the members, for callers that compare them by identity.
    const HunkListPtr& SharedHunks() const { return m_hunks; }
    const HighlightMapPtr& SharedLeftHighlights() const { return m_leftHighlights; }
    const HighlightMapPtr& SharedRightHighlights() const { return m_rightHighlights; }

private:
    friend class TextDiffer;

    FileDiff(TextDocumentPtr left, TextDocumentPtr right, DiffOptionsPtr options, HunkListPtr hunks,
             HighlightMapPtr leftHighlights, HighlightMapPtr rightHighlights);

    TextDocumentPtr m_left;
    TextDocumentPtr m_right;
    DiffOptionsPtr m_options;
    HunkListPtr m_hunks;
    HighlightMapPtr m_leftHighlights;
    HighlightMapPtr m_rightHighlights;
};

} // namespace velmor
