/*
 * Keeps the set of picked lines and rebuilds it as a drag moves. Start saves the picks as the
 * base, settles the anchor and whether the drag adds, then calls PickTo, which applies the rows
 * between anchor and pointer to a copy of that base. SetPicked stores the result and derives the
 * flags of both sides from it, so that set and flags agree.
 */
#include "App/Controls/Model/StagingPicks.h"

#include <algorithm>

namespace velmor {

std::optional<PickedLine> StagingPicks::PickableLine(const DiffDisplayModel& model, bool rightPane, int row)
{
    if (row < 0 || row >= static_cast<int>(model.Rows().size()))
        return std::nullopt;
    const DisplayRow& display = model.Rows()[static_cast<size_t>(row)];
    if (display.IsDecoration() || display.IsThread())
        return std::nullopt;
    const ResolvedCell cell = model.Resolve(row, rightPane);
    const bool changed = cell.Kind == DiffLineKind::Removed || cell.Kind == DiffLineKind::Added || cell.Kind == DiffLineKind::Moved;
    if (!changed || cell.Line < 0)
        return std::nullopt;
    return PickedLine{cell.Side, cell.Line};
}

bool StagingPicks::Start(const DiffDisplayModel& model, bool rightPane, int row, bool extend, const RowFinder& findRow)
{
    const std::optional<PickedLine> line = PickableLine(model, rightPane, row);
    if (!line)
        return false;
    m_base = m_picked;
    // An anchor whose line no row shows any more cannot be extended from: start afresh.
    if (extend && m_started && m_anchor && findRow(m_anchor->first, m_anchor->second) >= 0) {
        m_adding = true;
    } else {
        m_anchor = line;
        // The pressed line decides for the whole drag: if it was picked already, the drag removes.
        m_adding = !m_picked.contains(*line);
    }
    m_started = true;
    PickTo(model, rightPane, row, findRow);
    return true;
}

bool StagingPicks::PickTo(const DiffDisplayModel& model, bool rightPane, int row, const RowFinder& findRow)
{
    if (!m_started || !m_anchor)
        return false;
    const int anchorRow = findRow(m_anchor->first, m_anchor->second);
    // A lost anchor (row -1) shrinks the range to the pointer's row. Both ends are held inside the
    // model, so with 10 rows and the anchor on row 4, a pointer at row 100 picks rows 4 to 9.
    const int from = std::max(std::min(row, anchorRow < 0 ? row : anchorRow), 0);
    const int to = std::min(std::max(row, anchorRow), static_cast<int>(model.Rows().size()) - 1);
    // Starting from the base gives back lines the drag has left: from row 5 out to 9 and back to
    // 7, rows 8 and 9 are again as before the press.
    PickedLineSet picked = m_base;
    for (int each = from; each <= to; ++each) {
        const std::optional<PickedLine> line = PickableLine(model, rightPane, each);
        if (!line)
            continue;
        if (m_adding)
            picked.insert(*line);
        else
            picked.erase(*line);
    }
    SetPicked(std::move(picked), model);
    return true;
}

void StagingPicks::Clear()
{
    m_picked.clear();
    m_base.clear();
    m_anchor.reset();
    m_started = false;
    m_adding = true;
    for (LineFlags& flags : m_flags)
        flags.Reset(0);
}

void StagingPicks::SetPicked(PickedLineSet picked, const DiffDisplayModel& model)
{
    m_picked = std::move(picked);
    const FileDiff& diff = *model.Diff();
    std::array<std::set<int>, 2> lines;
    // Relies on Left being 0 and Right 1 in DiffSide, the order in which the flags are filled
    // below.
    for (const auto& [side, line] : m_picked)
        lines[static_cast<size_t>(side)].insert(line);
    m_flags[0].Assign(lines[0], static_cast<int>(diff.Left()->Lines().size()));
    m_flags[1].Assign(lines[1], static_cast<int>(diff.Right()->Lines().size()));
}

} // namespace velmor
