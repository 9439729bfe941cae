#pragma once

#include "Core/TextDocument.h"
#include "Diffing/ConflictResolution.h"
#include "Diffing/DiffOptions.h"
#include "Diffing/MergeChunk.h"
#include "Diffing/MergeSegment.h"

#include <stop_token>
#include <vector>

namespace velmor {

// The diff3 merge of a base and two sides (ours, the local side; theirs, the side merged
// in): the base cut into chunks, and the merged text for the user's choice per conflict.
// Immutable once made; read from any thread.
class ThreeWayMerge
{
public:
    // Diffs base→ours and base→theirs with the options (the shared defaults when absent)
    // and cuts the base into chunks. Pure and CPU-bound: callers run it on the thread pool.
    // A stop request ends it with OperationCanceledException; a binary document fails
    // with ArgumentException.
    static ThreeWayMerge Merge(TextDocumentPtr base, TextDocumentPtr ours, TextDocumentPtr theirs, DiffOptionsPtr options = nullptr,
                               std::stop_token stopToken = {});

    const TextDocumentPtr& Base() const { return m_base; }
    const TextDocumentPtr& Ours() const { return m_ours; }
    const TextDocumentPtr& Theirs() const { return m_theirs; }

    // Their base ranges cover the base document in order, without gaps or overlaps.
    const std::vector<MergeChunk>& Chunks() const { return m_chunks; }

    // The indices of the `Conflict` chunks, ascending; a new list on every call.
    std::vector<int> Conflicts() const;

    // The lines that one chunk contributes under a resolution; only `Conflict` chunks
    // depend on it, and an unresolved conflict keeps the base lines. Fails with
    // ArgumentOutOfRangeException ("chunkIndex") for an index outside `Chunks`.
    std::vector<MergeSegment> ChunkResult(int chunkIndex, ConflictResolution resolution) const;

    // The segments of the whole merged file, chunk by chunk; chunks without an entry in
    // `resolutions` are unresolved.
    std::vector<MergeSegment> ResultLines(const ConflictResolutions& resolutions) const;

    // The merged text: every line of `ResultLines` with its own terminator, so that lines
    // from different sides keep their own endings.
    QString BuildResult(const ConflictResolutions& resolutions) const;

private:
    ThreeWayMerge(TextDocumentPtr base, TextDocumentPtr ours, TextDocumentPtr theirs, std::vector<MergeChunk> chunks);

    TextDocumentPtr m_base;
    TextDocumentPtr m_ours;
    TextDocumentPtr m_theirs;
    std::vector<MergeChunk> m_chunks;
};

} // namespace velmor
