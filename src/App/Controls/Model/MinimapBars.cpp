/*
 * Folds a diff's display rows into the bars of a minimap. Pitch scales the rows to the height,
 * Build places each row with that pitch and asks Describe for its length and colour, and RowAt
 * turns a y back into a row. Build and RowAt need the same pitch, or a y would give another row
 * than the bar drawn there.
 */
#include "App/Controls/Model/MinimapBars.h"

#include <algorithm>
#include <cmath>

namespace velmor {

double MinimapBars::Pitch(int rowCount, int height)
{
    if (rowCount <= 0)
        return MaxPitch;
    // With 100 rows in 212 pixels, 200 remain between the margins and the pitch is 2. A height of
    // 12 or less gives 0, for which RowAt answers row 0.
    return std::min(MaxPitch, std::max(0, height - 2 * Margin) / static_cast<double>(rowCount));
}

double MinimapBars::BarHeight(double pitch)
{
    return std::max(1.0, pitch - 1);
}

int MinimapBars::RowAt(double y, double pitch, int rowCount)
{
    if (rowCount <= 0 || pitch <= 0)
        return 0;
    const double row = std::trunc((y - Margin) / pitch);
    // Clamped while still a double, since casting a double outside int's range is undefined.
    return static_cast<int>(std::clamp(row, 0.0, static_cast<double>(rowCount - 1)));
}

std::optional<MinimapRowFace> MinimapBars::Describe(const DiffDisplayModel& model, int row)
{
    const DisplayRow& display = model.Rows()[static_cast<size_t>(row)];
    if (display.IsDecoration() || display.IsThread())
        return std::nullopt;
    const DisplayCell& left = display.Left;
    const DisplayCell& right = display.Right;
    const bool leftChanged = left.Kind == DiffLineKind::Removed || left.Kind == DiffLineKind::Moved;
    // An added or moved right cell wins, so a removal paired with an addition shows as the
    // addition; an unchanged right cell wins only when the left one is not changed.
    const bool followsRight = right.Kind == DiffLineKind::Added || right.Kind == DiffLineKind::Moved || (!leftChanged && right.HasLine());
    const DisplayCell& cell = followsRight ? right : left;
    if (!cell.HasLine())
        return std::nullopt;
    const FileDiff& diff = *model.Diff();
    const TextLines& lines = (followsRight ? diff.Right() : diff.Left())->Lines();
    // A line index past the side's text counts as length 0, which Build still widens to
    // MinBarWidth.
    const int length = static_cast<size_t>(cell.Line) < lines.size() ? static_cast<int>(lines.TextOf(static_cast<size_t>(cell.Line)).size()) : 0;
    switch (cell.Kind) {
    case DiffLineKind::Removed: return MinimapRowFace{DiffPaletteKey::RemovedForeground, length, 3};
    case DiffLineKind::Added: return MinimapRowFace{DiffPaletteKey::AddedForeground, length, 3};
    case DiffLineKind::Moved: return MinimapRowFace{DiffPaletteKey::MovedForeground, length, 2};
    default: return MinimapRowFace{DiffPaletteKey::MinimapLine, length, 1};
    }
}

std::vector<MinimapBar> MinimapBars::Build(const DiffDisplayModel& model, double pitch)
{
    std::vector<MinimapBar> bars;
    const int count = static_cast<int>(model.Rows().size());
    int groupY = 0;
    int groupPriority = 0; // 0: no described row in the group yet
    for (int row = 0; row < count; ++row) {
        const int y = static_cast<int>(std::floor(row * pitch + Margin));
        // The y never falls from row to row, so comparing with the last one finds each new group.
        // At pitch 0.5, rows 0 and 1 both floor to y 6 and share a bar; row 2 starts y 7.
        if (row == 0 || y != groupY) {
            groupY = y;
            groupPriority = 0;
        }
        const std::optional<MinimapRowFace> face = Describe(model, row);
        if (!face)
            continue;
        const double width = std::clamp(face->Length * WidthPerChar, MinBarWidth, MaxBarWidth);
        if (groupPriority == 0) {
            bars.push_back({y, width, face->Key});
            groupPriority = face->Priority;
            continue;
        }
        MinimapBar& bar = bars.back();
        bar.Width = std::max(bar.Width, width);
        // Among equal priorities the first row keeps the pixel row.
        if (face->Priority > groupPriority) {
            bar.Key = face->Key;
            groupPriority = face->Priority;
        }
    }
    return bars;
}

} // namespace velmor
