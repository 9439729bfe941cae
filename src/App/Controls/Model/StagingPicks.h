#pragma once

#include "App/Controls/Model/DiffDisplayModel.h"
#include "App/Controls/Model/LineFlags.h"

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <utility>

namespace velmor {

using PickedLine = std::pair<DiffSide, int>;
using PickedLineSet = std::set<PickedLine>;

// The lines picked in the gutter for staging, and the drag that picks them. A press toggles
// its line and starts a drag that adds (or removes) every changed line between the anchor
// and the pointer; Shift+press extends from the previous anchor and always adds. Picks are
// kept by (side, line), never by row, and so is the anchor: rows move when a fold opens or
// a card comes, lines do not.
class StagingPicks
{
public:
    // The row showing a line of a side, or -1.
    using RowFinder = std::function<int(DiffSide side, int line)>;

    // The changed line (removed, added or moved) a pane shows on a row; none for folds,
    // headers, card rows, fillers and unchanged lines.
    static std::optional<PickedLine> PickableLine(const DiffDisplayModel& model, bool rightPane, int row);

    // Starts a drag on a row; false (nothing changes) when the row is not pickable.
    bool Start(const DiffDisplayModel& model, bool rightPane, int row, bool extend, const RowFinder& findRow);
    // Extends the drag to a row; false when no drag was started.
    bool PickTo(const DiffDisplayModel& model, bool rightPane, int row, const RowFinder& findRow);
    // Forgets the picks, the anchor and the drag.
    void Clear();

    const PickedLineSet& Picked() const { return m_picked; }
    // Constant time, for painting.
    bool IsPicked(DiffSide side, int line) const { return m_flags[static_cast<size_t>(side)].Has(line); }
    bool Started() const { return m_started; }
    const std::optional<PickedLine>& Anchor() const { return m_anchor; }

private:
    void SetPicked(PickedLineSet picked, const DiffDisplayModel& model);

    PickedLineSet m_picked;
    // The picks when the drag began; each move starts again from them.
    PickedLineSet m_base;
    std::optional<PickedLine> m_anchor;
    bool m_started = false;
    bool m_adding = true;
    std::array<LineFlags, 2> m_flags;
};

} // namespace velmor
