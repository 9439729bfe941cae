#pragma once

#include "App/Controls/Model/DiffDisplayModel.h"
#include "App/Controls/Model/DiffPaletteKey.h"

#include <optional>
#include <vector>

namespace velmor {

// What the minimap draws for one display row: a bar as long as the line, in the colour of
// its change; a higher priority wins a pixel row shared with other rows.
struct MinimapRowFace
{
    DiffPaletteKey Key = DiffPaletteKey::MinimapLine;
    int Length = 0;
    int Priority = 0;

    bool operator==(const MinimapRowFace&) const = default;
};

// One pixel row of the minimap: the widest bar of its rows in the colour that won.
struct MinimapBar
{
    int Y = 0;
    double Width = 0;
    DiffPaletteKey Key = DiffPaletteKey::MinimapLine;

    bool operator==(const MinimapBar&) const = default;
};

// The whole file in miniature: every display row gets `Pitch` pixels (at most 3, fewer so
// that all rows fit), and the rows that fall on one pixel row share one bar. Built once per
// rebuild or height; one pass over the rows, one bar per pixel row.
class MinimapBars
{
public:
    static constexpr double MaxPitch = 3;
    // Free pixels above the first and below the last row.
    static constexpr int Margin = 6;
    static constexpr int BarLeft = 8;
    static constexpr double MinBarWidth = 4;
    static constexpr double MaxBarWidth = 58;
    // Bar pixels per character of the line.
    static constexpr double WidthPerChar = 0.7;

    static double Pitch(int rowCount, int height);
    static double BarHeight(double pitch);
    // The row at a y of the minimap (0 without rows or pitch).
    static int RowAt(double y, double pitch, int rowCount);
    // Folds, headers and card rows, and rows whose chosen cell shows no line, give none.
    static std::optional<MinimapRowFace> Describe(const DiffDisplayModel& model, int row);
    // The bars of every pixel row that has a described row, top to bottom.
    static std::vector<MinimapBar> Build(const DiffDisplayModel& model, double pitch);
};

} // namespace velmor
