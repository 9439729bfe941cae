/*
 * Turns a saved window record into a geometry to apply, or into nothing. The checks run in order,
 * record and screens first, then sizes, then the corner, and the geometry is built only once they
 * have passed.
 */
#include "Views/PlacementRestore.h"

#include <algorithm>
#include <cmath>

namespace velmor {

namespace {

// Sets no lower bound: zero or a negative size passes and is raised to the minimum in Decide.
bool IsUsableSize(double size)
{
    return std::isfinite(size) && size <= PlacementRestore::MaxSize;
}

} // namespace

std::optional<PlacementRestore::Result> PlacementRestore::Decide(const std::optional<WindowPlacement>& saved,
                                                                 std::span<const QRect> workingAreas, QSize minimum)
{
    if (!saved || workingAreas.empty())
        return std::nullopt;
    if (!IsUsableSize(saved->Width) || !IsUsableSize(saved->Height))
        return std::nullopt;
    // QRect::contains is half-open in the same way: right() is x + width - 1.
    const QPoint topLeft(saved->X, saved->Y);
    const bool onScreen = std::any_of(workingAreas.begin(), workingAreas.end(),
                                      [&](const QRect& area) { return area.contains(topLeft); });
    if (!onScreen)
        return std::nullopt;
    // With a minimum width of 400, a saved 812.6 becomes 813 and a saved 250 becomes 400.
    const int width = static_cast<int>(std::max(std::round(saved->Width), static_cast<double>(minimum.width())));
    const int height = static_cast<int>(std::max(std::round(saved->Height), static_cast<double>(minimum.height())));
    return Result{QRect(saved->X, saved->Y, width, height), saved->Maximized};
}

} // namespace velmor
