/*
 * Merges two edited documents against their common base. Merge diffs the base with each side and
 * has the two hunk lists cut into chunks, which the object keeps with the three documents.
 * ChunkResult maps one chunk and a choice to segments, that is, line ranges in one of those
 * documents. ResultLines joins these for the whole file, and BuildResult copies text only at the
 * end.
 */
#include "Diffing/ThreeWayMerge.h"

#include "Core/TextEncoder.h"
#include "Diffing/MergeChunker.h"
#include "Diffing/TextDiffer.h"
#include "Foundation/ArgumentException.h"

namespace velmor {

ThreeWayMerge::ThreeWayMerge(TextDocumentPtr base, TextDocumentPtr ours, TextDocumentPtr theirs, std::vector<MergeChunk> chunks)
    : m_base(std::move(base))
    , m_ours(std::move(ours))
    , m_theirs(std::move(theirs))
    , m_chunks(std::move(chunks))
{
}

ThreeWayMerge ThreeWayMerge::Merge(TextDocumentPtr base, TextDocumentPtr ours, TextDocumentPtr theirs, DiffOptionsPtr options,
                                   std::stop_token stopToken)
{
    // A binary document has no lines: its diff has no hunks, so the merge would silently
    // give the base text and chunk ranges that point past the binary side's lines.
    for (const TextDocumentPtr* document : {&base, &ours, &theirs}) {
        if ((*document)->IsBinary())
            throw ArgumentException(QStringLiteral("Binary files cannot be merged line by line."), QStringLiteral("document"));
    }
    // The base is the left document of both diffs, so both hunk lists refer to the same base line
    // numbers and can be cut together. The pointers are passed as copies because they are still
    // needed until the return.
    const FileDiffPtr oursDiff = TextDiffer::Diff(base, ours, options, stopToken);
    const FileDiffPtr theirsDiff = TextDiffer::Diff(base, theirs, options, stopToken);
    std::vector<MergeChunk> chunks = MergeChunker::Cut(static_cast<int>(base->Lines().size()), ours->Lines(), theirs->Lines(),
                                                       oursDiff->Hunks(), theirsDiff->Hunks());
    return ThreeWayMerge(std::move(base), std::move(ours), std::move(theirs), std::move(chunks));
}

// The values are positions in the chunk list, the same numbers that ResultLines looks up in the
// resolutions.
std::vector<int> ThreeWayMerge::Conflicts() const
{
    std::vector<int> conflicts;
    for (size_t i = 0; i < m_chunks.size(); ++i) {
        if (m_chunks[i].Kind == MergeChunkKind::Conflict)
            conflicts.push_back(static_cast<int>(i));
    }
    return conflicts;
}

std::vector<MergeSegment> ThreeWayMerge::ChunkResult(int chunkIndex, ConflictResolution resolution) const
{
    // The negative test comes first, since a negative index cast to size_t would become a huge
    // value.
    if (chunkIndex < 0 || static_cast<size_t>(chunkIndex) >= m_chunks.size())
        throw ArgumentOutOfRangeException(QStringLiteral("chunkIndex"));
    const MergeChunk& chunk = m_chunks[static_cast<size_t>(chunkIndex)];
    const MergeSegment base{m_base, chunk.Base};
    const MergeSegment ours{m_ours, chunk.Ours};
    const MergeSegment theirs{m_theirs, chunk.Theirs};
    switch (chunk.Kind) {
    case MergeChunkKind::Unchanged:
        return {base};
    case MergeChunkKind::OursOnly:
    case MergeChunkKind::BothSame:
        return {ours};
    case MergeChunkKind::TheirsOnly:
        return {theirs};
    case MergeChunkKind::Conflict:
        // Only a conflict leaves this switch; the other kinds have returned, so a resolution given
        // for them has no effect.
        break;
    }
    switch (resolution) {
    case ConflictResolution::Ours:
        return {ours};
    case ConflictResolution::Theirs:
        return {theirs};
    case ConflictResolution::BothOursFirst:
        return {ours, theirs};
    case ConflictResolution::BothTheirsFirst:
        return {theirs, ours};
    case ConflictResolution::Unresolved:
        break;
    }
    return {base};
}

std::vector<MergeSegment> ThreeWayMerge::ResultLines(const ConflictResolutions& resolutions) const
{
    std::vector<MergeSegment> segments;
    // One segment per chunk is only a starting capacity: an unchanged chunk followed by a conflict
    // resolved as BothOursFirst gives three segments from two chunks.
    segments.reserve(m_chunks.size());
    for (size_t i = 0; i < m_chunks.size(); ++i) {
        const auto found = resolutions.find(static_cast<int>(i));
        const ConflictResolution resolution = found == resolutions.end() ? ConflictResolution::Unresolved : found->second;
        for (MergeSegment& segment : ChunkResult(static_cast<int>(i), resolution))
            segments.push_back(std::move(segment));
    }
    return segments;
}

QString ThreeWayMerge::BuildResult(const ConflictResolutions& resolutions) const
{
    const std::vector<MergeSegment> segments = ResultLines(resolutions);
    // The first pass only measures, so that the text can be reserved in one go. Each line counts
    // two extra units, enough for CR LF: lines "ab" and "c" reserve 4 + 3 = 7.
    qsizetype size = 0;
    for (const MergeSegment& segment : segments) {
        for (int i = segment.Lines.Start; i < segment.Lines.End(); ++i)
            size += segment.Document->Lines().TextOf(static_cast<size_t>(i)).size() + 2;
    }
    QString text;
    text.reserve(size);
    for (const MergeSegment& segment : segments) {
        // A segment without lines, as when the chosen side deleted the block, adds nothing to the
        // text.
        for (int i = segment.Lines.Start; i < segment.Lines.End(); ++i) {
            const TextLines& lines = segment.Document->Lines();
            text += lines.TextOf(static_cast<size_t>(i));
            text += TextEncoder::Terminator(lines.EndingOf(static_cast<size_t>(i)));
        }
    }
    return text;
}

} // namespace velmor
