/*
 * Checks the decision whether a saved window placement is used again. One table gives
 * PlacementRestore::Decide a saved placement, the screens' rectangles and a minimum size, and
 * expects either a rectangle with the placement's flag or nothing. The decision works on plain
 * values, so the cases need no window and no real monitor.
 */
#include "Views/PlacementRestore.h"

#include <limits>

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(PlacementRestoreTest, TakesAPlacementWholeOrIgnoresIt)
{
    using Result = PlacementRestore::Result;
    const QSize minimum(900, 560);
    // The second screen starts where the first ends, at x = 1920, and covers x up to 3199 (1920 +
    // 1280 - 1). That makes 3200 the first column outside, just as 1040 is the first row below the
    // first screen.
    const std::vector<QRect> two{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    struct Case
    {
        const char* Name;
        std::optional<WindowPlacement> Saved;
        std::vector<QRect> Screens;
        std::optional<Result> Expected;
    };
    // Comparisons such as nan > 32767 and nan < 560 are both false, so plain range checks alone
    // would not catch this size.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"never saved keeps the centred start", std::nullopt, two, std::nullopt},
        {"no screen keeps it", WindowPlacement{100, 100, 1200, 800, false}, {}, std::nullopt},
        {"a point on a screen is taken", WindowPlacement{100, 50, 1200, 800, false}, two, Result{QRect(100, 50, 1200, 800), false}},
        {"a point on the second screen is taken", WindowPlacement{2000, 10, 1000, 700, true}, two, Result{QRect(2000, 10, 1000, 700), true}},
        {"a small size rises to the minimum", WindowPlacement{10, 10, 800, 500, false}, two, Result{QRect(10, 10, 900, 560), false}},
        {"the top-left corner of a working area is inside", WindowPlacement{0, 0, 1000, 700, false}, two, Result{QRect(0, 0, 1000, 700), false}},
        {"a point on a right edge with no screen beyond is outside", WindowPlacement{3200, 10, 1000, 700, false}, two, std::nullopt},
        {"a point on the bottom edge is outside", WindowPlacement{10, 1040, 1000, 700, false}, {QRect(0, 0, 1920, 1040)}, std::nullopt},
        {"a point of a monitor that is gone is ignored", WindowPlacement{-1500, 200, 1000, 700, false}, two, std::nullopt},
        {"a size above 32,767 is ignored", WindowPlacement{10, 10, 40000, 700, false}, two, std::nullopt},
        {"a size that is not a number is ignored", WindowPlacement{10, 10, 1000, nan, false}, two, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlacementRestore::Decide(c.Saved, c.Screens, minimum), c.Expected) << c.Name;
}

} // namespace
} // namespace velmor
