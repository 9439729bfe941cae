#pragma once

#include "App/Controls/Model/DiffDisplayModel.h"
#include "App/Controls/Model/DiffInlineItem.h"
#include "App/Controls/Model/DiffPaletteKey.h"

#include <QHash>

#include <optional>
#include <vector>

namespace velmor {

// One mark of the overview ruler: a run of consecutive rows of the same colour.
struct RulerTick
{
    DiffPaletteKey Key = DiffPaletteKey::AddedForeground;
    int Start = 0;
    int Count = 0;

    bool operator==(const RulerTick&) const = default;
};

// The overview ruler maps every display row onto its whole height and marks the runs of
// changed rows and the rows of review cards. Ticks are made once per rebuild.
class RulerTicks
{
public:
    static constexpr double MinTickHeight = 2;
    // Ticks keep this far from the ruler's sides.
    static constexpr double Inset = 2;

    // The colour of one row: a card row its item's marker (the comment accent when the item
    // is gone), a changed row its change's foreground, every other row none.
    static std::optional<DiffPaletteKey> KeyOf(const DisplayRow& row, const QHash<QString, DiffInlineItemPtr>& itemsById);
    static std::vector<RulerTick> Build(const DiffDisplayModel& model, const QHash<QString, DiffInlineItemPtr>& itemsById);
    // The row at a y of a ruler of that height (0 without rows or height).
    static int RowAt(double y, double height, int rowCount);

    struct Span
    {
        double Top = 0;
        double Height = 0;
    };
    // Where a tick stands on a ruler of that height. A tick is never cut at the bottom: the
    // ruler's widget clips, so the last rows' tick is lifted to end at the bottom edge.
    static Span Place(const RulerTick& tick, double height, int rowCount);
};

} // namespace velmor
