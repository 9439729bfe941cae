#pragma once

#include "App/Settings/WindowPlacement.h"

#include <QRect>
#include <QSize>

#include <optional>
#include <span>

namespace velmor {

// What the main window takes of a saved placement, given the working areas of the screens
// (each screen minus its task bars and docks). A placement is taken whole, with its size
// raised to the minimum, or ignored whole; it is never moved onto a screen.
class PlacementRestore
{
public:
    // Sizes above this are undefined as a window system's integer: such a record is broken.
    static constexpr double MaxSize = 32767;

    struct Result
    {
        QRect Geometry;
        bool Maximized = false;

        bool operator==(const Result&) const = default;
    };

    // None keeps the window as it is: no saved placement, no screen, a top-left point in no
    // working area, or a size that is not a finite number up to MaxSize. A working area
    // holds its left and top edges but not its right and bottom ones, which belong to the
    // next screen or to nothing (a window placed there would not show).
    static std::optional<Result> Decide(const std::optional<WindowPlacement>& saved, std::span<const QRect> workingAreas,
                                        QSize minimum);
};

} // namespace velmor
