#include "Diffing/MergeChunker.h"

#include <algorithm>
#include <limits>

namespace velmor {
namespace {

// The base start of a side with no hunk left: beyond every real position.
constexpr int NoMoreHunks = std::numeric_limits<int>::max();

// One side's walk over its hunks while a chunk is being built.
struct SideCursor
{
    std::span<const DiffHunk> Hunks;
    size_t Next = 0;
    bool Joined = false; // a hunk of this side joined the current chunk
    int Delta = 0;       // lines this side gained over the base in the current chunk

    bool HasNext() const { return Next < Hunks.size(); }
    int NextStart() const { return HasNext() ? Hunks[Next].Left.Start : NoMoreHunks; }
};

// The chunk under construction: base lines [Start, End).
struct OpenChunk
{
    int Start = 0;
    int End = 0;
    bool AnyJoined = false;

    bool Admits(const LineRange& range) const
    {
        if (!AnyJoined && range.Start == Start)
            return true;
        if (range.Start < End && range.End() > Start)
            return true;
        const bool touches = range.Start == End || range.End() == Start;
        return touches && (Start == End || range.IsEmpty());
    }
};

// Joins the side's following hunks while each one is admitted; true when any joined.
bool JoinFollowing(OpenChunk& chunk, SideCursor& side)
{
    bool joined = false;
    while (side.HasNext() && chunk.Admits(side.Hunks[side.Next].Left)) {
        const DiffHunk& hunk = side.Hunks[side.Next++];
        chunk.End = std::max(chunk.End, hunk.Left.End());
        side.Delta += hunk.Right.Count - hunk.Left.Count;
        side.Joined = chunk.AnyJoined = joined = true;
    }
    return joined;
}

} // namespace

std::vector<MergeChunk> MergeChunker::Cut(int baseLineCount, const TextLines& ours, const TextLines& theirs,
                                          std::span<const DiffHunk> oursHunks, std::span<const DiffHunk> theirsHunks)
{
    std::vector<MergeChunk> chunks;
    chunks.reserve(2 * (oursHunks.size() + theirsHunks.size()) + 1);
    SideCursor a{oursHunks};
    SideCursor b{theirsHunks};
    int position = 0;     // base lines before this are covered by chunks
    int oursOffset = 0;   // lines ours gained over the base before `position`
    int theirsOffset = 0; // the same for theirs

    const auto addUnchangedUpTo = [&](int end) {
        const int count = end - position;
        chunks.push_back({MergeChunkKind::Unchanged, LineRange(position, count), LineRange(position + oursOffset, count),
                          LineRange(position + theirsOffset, count)});
        position = end;
    };

    while (a.HasNext() || b.HasNext()) {
        OpenChunk chunk;
        chunk.Start = chunk.End = std::min(a.NextStart(), b.NextStart());
        a.Joined = b.Joined = false;
        a.Delta = b.Delta = 0;
        // Joining a hunk of one side can widen the chunk so that a hunk of the other side
        // now overlaps it: repeat until a whole pass adds nothing.
        for (bool joined = true; joined;) {
            joined = JoinFollowing(chunk, a);
            joined = JoinFollowing(chunk, b) || joined;
        }

        if (position < chunk.Start)
            addUnchangedUpTo(chunk.Start);

        const int baseCount = chunk.End - chunk.Start;
        const LineRange oursRange(chunk.Start + oursOffset, baseCount + a.Delta);
        const LineRange theirsRange(chunk.Start + theirsOffset, baseCount + b.Delta);
        MergeChunkKind kind = MergeChunkKind::OursOnly;
        if (a.Joined && b.Joined)
            kind = SameTexts(ours, oursRange, theirs, theirsRange) ? MergeChunkKind::BothSame : MergeChunkKind::Conflict;
        else if (b.Joined)
            kind = MergeChunkKind::TheirsOnly;
        chunks.push_back({kind, LineRange(chunk.Start, baseCount), oursRange, theirsRange});

        position = chunk.End;
        oursOffset += a.Delta;
        theirsOffset += b.Delta;
    }
    if (position < baseLineCount)
        addUnchangedUpTo(baseLineCount);
    return chunks;
}

bool MergeChunker::SameTexts(const TextLines& ours, const LineRange& oursRange, const TextLines& theirs,
                             const LineRange& theirsRange)
{
    if (oursRange.Count != theirsRange.Count)
        return false;
    for (int i = 0; i < oursRange.Count; ++i) {
        if (ours.TextOf(static_cast<size_t>(oursRange.Start + i)) != theirs.TextOf(static_cast<size_t>(theirsRange.Start + i)))
            return false;
    }
    return true;
}

} // namespace velmor
