/*
 * Walks the chunks of a merge in order and appends the rows of each, one row holding the cells of
 * all four columns. Unchanged chunks give a row per line or a fold between lines of context;
 * changed ones are padded to the longest column, with an Actions row first for a conflict.
 * RowBuilder writes straight into the new model's rows and conflict map, which callers then get as
 * const.
 */
#include "App/Merging/MergeDisplayModel.h"

#include "Foundation/ArgumentException.h"

#include <algorithm>

namespace velmor {

namespace {

// Keeps references to its inputs and outputs, so it must not outlive them. Build appends without
// clearing, so it is meant to run once on empty containers.
class RowBuilder
{
public:
    RowBuilder(const ThreeWayMerge& merge, const ConflictResolutions& resolutions, std::optional<int> contextLines,
               const std::set<int>& openedFolds, std::vector<MergeRow>& rows, std::map<int, int>& conflictRows)
        : m_merge(merge)
        , m_resolutions(resolutions)
        , m_context(contextLines)
        , m_openedFolds(openedFolds)
        , m_rows(rows)
        , m_conflictRows(conflictRows)
    {
    }

    void Build()
    {
        m_rows.reserve(RowsUpperBound());
        const auto& chunks = m_merge.Chunks();
        for (size_t i = 0; i < chunks.size(); ++i) {
            const int index = static_cast<int>(i);
            if (chunks[i].Kind == MergeChunkKind::Unchanged)
                AddUnchanged(index, chunks[i], i == 0, i + 1 == chunks.size());
            else
                AddChange(index, chunks[i]);
        }
    }

private:
    // Every line a row, a button row and a filler row per change, and room for both
    // sides in the result column: no fold or resolution makes more rows than that.
    size_t RowsUpperBound() const
    {
        // A change with 2 base, 3 ours and 4 theirs lines counts max(2, 7) + 2 = 9: up to 7 lines
        // when both sides are taken, plus the two extra rows.
        size_t rows = 0;
        for (const MergeChunk& chunk : m_merge.Chunks()) {
            rows += chunk.Kind == MergeChunkKind::Unchanged
                ? static_cast<size_t>(chunk.Base.Count)
                : static_cast<size_t>(std::max(chunk.Base.Count, chunk.Ours.Count + chunk.Theirs.Count)) + 2;
        }
        return rows;
    }

    static MergeRow DecorationRow(MergeRowKind kind, int chunk, int foldedLines)
    {
        MergeRow row;
        row.Kind = kind;
        row.Chunk = chunk;
        row.FoldedLines = foldedLines;
        return row;
    }

    void AddUnchangedLine(int chunkIndex, const MergeChunk& chunk, int j)
    {
        const TextLines& baseLines = m_merge.Base()->Lines();
        const QString text = baseLines[static_cast<size_t>(chunk.Base.Start + j)].Text;
        MergeRow row;
        row.Chunk = chunkIndex;
        row.Ours = MergeCell{MergeCellKind::Unchanged, text, chunk.Ours.Start + j};
        row.Base = MergeCell{MergeCellKind::Unchanged, text, chunk.Base.Start + j};
        row.Result = MergeCell{MergeCellKind::Unchanged, text, -1};
        row.Theirs = MergeCell{MergeCellKind::Unchanged, text, chunk.Theirs.Start + j};
        m_rows.push_back(std::move(row));
    }

    // Context stays only on a side that faces a change: none above the first chunk's
    // lines, none below the last one's.
    void AddUnchanged(int chunkIndex, const MergeChunk& chunk, bool isFirst, bool isLast)
    {
        const int count = chunk.Base.Count;
        const int top = isFirst ? 0 : m_context.value_or(count);
        const int bottom = isLast ? 0 : m_context.value_or(count);
        // With 20 lines and a context of 3, a chunk between two changes hides 14, and the first
        // chunk hides 17. Without folding, a merge that is one single chunk has top and bottom 0
        // and would hide everything, which is why the missing context is tested by itself below.
        const int hidden = count - top - bottom;
        // A fold never hides a single line.
        if (!m_context || hidden <= 1 || m_openedFolds.contains(chunkIndex)) {
            for (int j = 0; j < count; ++j)
                AddUnchangedLine(chunkIndex, chunk, j);
            return;
        }
        for (int j = 0; j < top; ++j)
            AddUnchangedLine(chunkIndex, chunk, j);
        // The row carries the chunk index, the same key that is looked up among the opened folds.
        m_rows.push_back(DecorationRow(MergeRowKind::Fold, chunkIndex, hidden));
        for (int j = count - bottom; j < count; ++j)
            AddUnchangedLine(chunkIndex, chunk, j);
    }

    // The cell of the j-th line of a side's range, or the filler past its end.
    static MergeCell SideCell(const TextDocument& document, const LineRange& range, int j, MergeCellKind kind)
    {
        if (j >= range.Count)
            return MergeCell::Filler();
        const int line = range.Start + j;
        return MergeCell{kind, document.Lines()[static_cast<size_t>(line)].Text, line};
    }

    void AddChange(int chunkIndex, const MergeChunk& chunk)
    {
        const auto found = m_resolutions.find(chunkIndex);
        // A chunk with no entry counts as unresolved, and that includes changes that are no
        // conflict; hence isOpen tests both.
        const ConflictResolution resolution = found == m_resolutions.end() ? ConflictResolution::Unresolved : found->second;
        const bool isConflict = chunk.Kind == MergeChunkKind::Conflict;
        const bool isOpen = isConflict && resolution == ConflictResolution::Unresolved;
        if (isConflict) {
            // Taken before the push, so the size is the index the button row is about to get.
            m_conflictRows[chunkIndex] = static_cast<int>(m_rows.size());
            m_rows.push_back(DecorationRow(MergeRowKind::Actions, chunkIndex, 0));
        }
        // A change by one side colours only that side, and the other keeps the plain look. Once
        // resolved, a conflict shows its sides in the ours and theirs kinds.
        const MergeCellKind oursKind = isOpen ? MergeCellKind::Conflict
            : chunk.Kind == MergeChunkKind::TheirsOnly ? MergeCellKind::Unchanged
                                                         : MergeCellKind::Ours;
        const MergeCellKind theirsKind = isOpen ? MergeCellKind::Conflict
            : chunk.Kind == MergeChunkKind::OursOnly ? MergeCellKind::Unchanged
                                                       : MergeCellKind::Theirs;
        const MergeCellKind baseKind = isOpen ? MergeCellKind::Conflict : MergeCellKind::Unchanged;
        const MergeCellKind resultKind = isOpen ? MergeCellKind::Conflict : MergeCellKind::Resolved;

        // The result lines are gathered first, because their number helps to decide how many rows
        // the chunk takes.
        std::vector<MergeCell> result;
        for (const MergeSegment& segment : m_merge.ChunkResult(chunkIndex, resolution)) {
            for (int line = segment.Lines.Start; line < segment.Lines.End(); ++line)
                result.push_back(MergeCell{resultKind, segment.Document->Lines()[static_cast<size_t>(line)].Text, -1});
        }
        const int resultCount = static_cast<int>(result.size());
        // With 1 ours, 2 base, 3 theirs and 4 result lines the chunk takes 4 rows, and ours shows
        // fillers in the last three.
        int count = std::max({chunk.Ours.Count, chunk.Base.Count, chunk.Theirs.Count, resultCount});
        // An open conflict keeps at least one row of cells below its buttons, even if no column
        // has a line.
        if (isOpen)
            count = std::max(count, 1);
        for (int j = 0; j < count; ++j) {
            MergeRow row;
            row.Chunk = chunkIndex;
            row.Ours = SideCell(*m_merge.Ours(), chunk.Ours, j, oursKind);
            row.Base = SideCell(*m_merge.Base(), chunk.Base, j, baseKind);
            // Each result cell is used by one row only, so it can be moved out.
            row.Result = j < resultCount ? std::move(result[static_cast<size_t>(j)]) : MergeCell::Filler();
            row.Theirs = SideCell(*m_merge.Theirs(), chunk.Theirs, j, theirsKind);
            m_rows.push_back(std::move(row));
        }
    }

    const ThreeWayMerge& m_merge;
    const ConflictResolutions& m_resolutions;
    std::optional<int> m_context;
    const std::set<int>& m_openedFolds;
    std::vector<MergeRow>& m_rows;
    std::map<int, int>& m_conflictRows;
};

} // namespace

MergeDisplayModelPtr MergeDisplayModel::Create(const ThreeWayMerge& merge, const ConflictResolutions& resolutions,
                                               std::optional<int> contextLines, const std::set<int>& openedFolds)
{
    // Zero is allowed: the unchanged stretches then fold with no context around them.
    if (contextLines && *contextLines < 0)
        throw ArgumentOutOfRangeException(QStringLiteral("contextLines"));
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<MergeDisplayModel> model(new MergeDisplayModel());
    RowBuilder(merge, resolutions, contextLines, openedFolds, model->m_rows, model->m_conflictRows).Build();
    return model;
}

} // namespace velmor
