#pragma once

#include "App/Controls/Model/DiffLineKind.h"
#include "App/Controls/Model/DisplayRowBuilder.h"
#include "App/Settings/DiffLayout.h"
#include "Diffing/FileDiff.h"
#include "Diffing/MovedBlock.h"

#include <array>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace velmor {

// Lays out the rows of one text diff without headers: the unchanged gaps, folded where
// they hide more than one line, the hunks, and the cards below their lines. The inputs
// must outlive the layout; Build runs once.
class DiffRowLayout
{
public:
    DiffRowLayout(const FileDiff& diff, DiffLayout layout, std::optional<int> context, const std::set<int>* expandedGaps,
                  std::span<const MovedBlock> moves, int fileIndex, std::span<const ThreadRowRequest> requests);

    // The rows and, for each hunk, the index of its first changed row.
    void Build(std::vector<DisplayRow>& rows, std::vector<int>& hunkStarts);

private:
    // How a gap of unchanged lines shows: the lines kept above and below a fold, and
    // whether it folds at all.
    struct GapShape
    {
        int Leading = 0;
        int Trailing = 0;
        int Hidden = 0;
        bool Folds = false;
    };

    GapShape ShapeOf(int left, int count, bool atStart, bool atEnd) const;
    // The rows Build makes at most, so that the row list is allocated once.
    size_t RowsAtMost(std::span<const ThreadRowRequest> requests) const;
    void Classify(std::span<const MovedBlock> moves, int fileIndex);
    DiffLineKind KindOf(DiffSide side, int line) const;
    void EmitGap(int left, int right, int count, bool atStart, bool atEnd);
    void EmitUnchanged(int left, int right, int count);
    void EmitHunk(const DiffHunk& hunk);
    void EmitCards(const DisplayCell& cell, DiffSide side);

    const FileDiff& m_diff;
    DiffLayout m_layout;
    std::optional<int> m_context;
    const std::set<int>* m_expandedGaps;
    // The kind of every line of each side, indexed by DiffSide.
    std::array<std::vector<DiffLineKind>, 2> m_kinds;
    DisplayRowBuilder m_builder;
};

} // namespace velmor
