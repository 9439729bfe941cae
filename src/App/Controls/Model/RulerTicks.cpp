/*
 * Turns display rows into coloured runs and maps between rows and a ruler's height. Build asks
 * KeyOf for each row's colour and joins equal neighbours; Place gives a run its top and height,
 * and RowAt goes from a y back to a row.
 */
#include "App/Controls/Model/RulerTicks.h"

#include <algorithm>
#include <cmath>

namespace velmor {

std::optional<DiffPaletteKey> RulerTicks::KeyOf(const DisplayRow& row, const QHash<QString, DiffInlineItemPtr>& itemsById)
{
    if (row.ThreadId) {
        const auto found = itemsById.constFind(*row.ThreadId);
        return found == itemsById.constEnd() ? DiffPaletteKey::CommentAccent : MarkerKey(found->get());
    }
    if (row.IsDecoration())
        return std::nullopt;
    // Tested first, so a move on either side decides the colour even when the other side is added
    // or removed.
    if (row.Left.Kind == DiffLineKind::Moved || row.Right.Kind == DiffLineKind::Moved)
        return DiffPaletteKey::MovedForeground;
    if (row.Right.Kind == DiffLineKind::Added)
        return DiffPaletteKey::AddedForeground;
    if (row.Left.Kind == DiffLineKind::Removed)
        return DiffPaletteKey::RemovedForeground;
    return std::nullopt;
}

std::vector<RulerTick> RulerTicks::Build(const DiffDisplayModel& model, const QHash<QString, DiffInlineItemPtr>& itemsById)
{
    std::vector<RulerTick> ticks;
    const std::vector<DisplayRow>& rows = model.Rows();
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const std::optional<DiffPaletteKey> key = KeyOf(rows[static_cast<size_t>(row)], itemsById);
        if (!key)
            continue;
        // Rows without a colour leave no tick behind, so the end check is what keeps equal colours
        // on both sides of a gap apart.
        if (!ticks.empty() && ticks.back().Key == *key && ticks.back().Start + ticks.back().Count == row)
            ++ticks.back().Count;
        else
            ticks.push_back({*key, row, 1});
    }
    return ticks;
}

int RulerTicks::RowAt(double y, double height, int rowCount)
{
    if (rowCount <= 0 || height <= 0)
        return 0;
    const double row = std::trunc(y / height * rowCount);
    return static_cast<int>(std::clamp(row, 0.0, static_cast<double>(rowCount - 1)));
}

RulerTicks::Span RulerTicks::Place(const RulerTick& tick, double height, int rowCount)
{
    if (rowCount <= 0)
        return {};
    const double tickHeight = std::max(MinTickHeight, tick.Count * height / rowCount);
    // With 1000 rows on 100 pixels, a tick for row 999 alone grows from 0.1 to 2 high, and its top
    // moves from 99.9 to 98.
    return {std::min(tick.Start * height / rowCount, height - tickHeight), tickHeight};
}

} // namespace velmor
