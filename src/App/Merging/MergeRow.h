#pragma once

#include "App/Merging/MergeCell.h"
#include "App/Merging/MergeColumn.h"
#include "App/Merging/MergeRowKind.h"

namespace velmor {

// One row of the merge panes: the same row of every pane, so that they stay aligned line
// for line.
struct MergeRow
{
    MergeRowKind Kind = MergeRowKind::Lines;
    // The merge chunk the row belongs to.
    int Chunk = 0;
    MergeCell Ours;
    MergeCell Base;
    MergeCell Result;
    MergeCell Theirs;
    // For a fold row the number of lines it hides; 0 otherwise.
    int FoldedLines = 0;

    // Any value other than Ours, Base and Result reads the theirs cell.
    const MergeCell& Cell(MergeColumn column) const
    {
        switch (column) {
        case MergeColumn::Ours: return Ours;
        case MergeColumn::Base: return Base;
        case MergeColumn::Result: return Result;
        case MergeColumn::Theirs: break;
        }
        return Theirs;
    }

    bool operator==(const MergeRow&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("MergeRow"))
            .Add("Kind", Kind)
            .Add("Chunk", Chunk)
            .Add("Ours", Ours)
            .Add("Base", Base)
            .Add("Result", Result)
            .Add("Theirs", Theirs)
            .Add("FoldedLines", FoldedLines)
            .Text();
    }
};

} // namespace velmor
