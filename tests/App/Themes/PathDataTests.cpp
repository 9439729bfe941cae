// Path text to geometry: every command in both forms, implicit repeats, arcs by the SVG
// rules, number forms and the first bad character; bounds worked out by hand.
#include "App/Themes/Icons.h"
#include "App/Themes/PathData.h"
#include "Foundation/FormatException.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Bounds are left, top, width and height. Name becomes part of the gtest test name, so it must be
// unique and hold only letters, digits and underscores.
struct BoundsCase
{
    const char* Name;
    const char* Text;
    QRectF Bounds;
    int Figures;
};

// gtest finds this function by argument type and prints the name in messages; otherwise it would
// dump the raw bytes of the struct.
void PrintTo(const BoundsCase& row, std::ostream* out)
{
    *out << row.Name;
}

class PathDataBounds : public testing::TestWithParam<BoundsCase>
{
};

TEST_P(PathDataBounds, GivesTheOutlineWorkedOutByHand)
{
    const QPainterPath path = PathData::Parse(QString::fromLatin1(GetParam().Text));
    // boundingRect encloses the curve itself, not its control points. The cubic case has control
    // points at height 10, yet its curve reaches only 0.75 * 10 = 7.5.
    const QRectF bounds = path.boundingRect();
    const QRectF expected = GetParam().Bounds;
    EXPECT_NEAR(bounds.left(), expected.left(), 1e-6);
    EXPECT_NEAR(bounds.top(), expected.top(), 1e-6);
    EXPECT_NEAR(bounds.width(), expected.width(), 1e-6);
    EXPECT_NEAR(bounds.height(), expected.height(), 1e-6);
    // A figure starts with a move element, so counting those counts the figures.
    int figures = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        figures += path.elementAt(i).isMoveTo() ? 1 : 0;
    EXPECT_EQ(figures, GetParam().Figures);
}

// "M4.3.6L-.5-1e1" reads as (4.3, 0.6) and (-0.5, -10), which makes 4.8 by 10.6. In "0 0110 0" the
// flags are single digits: 0, 1, then the point 10 0. A radius of 1 cannot span 10 units and grows
// to 5. T mirrors the control (5, 10) about (10, 0) to (15, -10), so the curve swings from 5 to
// -5. After z the pen is back at (0, 0), so "l-1 -1" ends at (-1, -1) and counts as a second
// figure.
INSTANTIATE_TEST_SUITE_P(
    Commands, PathDataBounds,
    testing::Values(BoundsCase{"absolute_line", "M1 2L3 4", {1, 2, 2, 2}, 1},
        BoundsCase{"relative_lines_repeat", "m1 1l2 0 0 2z", {1, 1, 2, 2}, 1},
        BoundsCase{"pairs_after_a_move_are_lines", "M0 0 10 0 10 10", {0, 0, 10, 10}, 1},
        BoundsCase{"horizontal_and_vertical_both_forms", "M0 0H5V3h-2v1", {0, 0, 5, 4}, 1},
        BoundsCase{"numbers_run_together", "M4.3.6L-.5-1e1", {-0.5, -10, 4.8, 10.6}, 1},
        BoundsCase{"a_half_circle_swept_upwards", "M0 0A5 5 0 0 1 10 0", {0, -5, 10, 5}, 1},
        BoundsCase{"flags_without_separators", "M0 0a5 5 0 0110 0", {0, -5, 10, 5}, 1},
        BoundsCase{"the_other_sweep_goes_down", "M0 0A5 5 0 0 0 10 0", {0, 0, 10, 5}, 1},
        BoundsCase{"radii_too_small_are_scaled_up", "M0 0A1 1 0 0 1 10 0", {0, -5, 10, 5}, 1},
        BoundsCase{"a_zero_radius_is_a_line", "M0 0A0 3 0 0 1 10 5", {0, 0, 10, 5}, 1},
        BoundsCase{"a_circle_as_two_relative_arcs", "M8 1.5a6.5 6.5 0 1 0 0 13a6.5 6.5 0 1 0 0-13z", {1.5, 1.5, 13, 13}, 1},
        BoundsCase{"a_large_arc_takes_the_long_way", "M0 5A5 5 0 1 1 5 0", {-5, -5, 10, 10}, 1},
        BoundsCase{"a_small_arc_takes_the_short_way", "M0 5A5 5 0 0 1 5 0", {0, 0, 5, 5}, 1},
        BoundsCase{"smooth_cubic_reflects_the_last_control", "M0 0C0 10 10 10 10 0S20-10 20 0", {0, -7.5, 20, 15}, 1},
        BoundsCase{"smooth_quadratic_reflects_the_last_control", "M0 0Q5 10 10 0T20 0", {0, -5, 20, 10}, 1},
        BoundsCase{"a_drawing_command_after_close_starts_a_figure", "M0 0h2v2zl-1 -1", {-1, -1, 3, 3}, 2}),
    [](const testing::TestParamInfo<BoundsCase>& info) { return info.param.Name; });

TEST(PathDataTest, RefusesTheFirstCharacterThatDoesNotFit)
{
    // Positions count from 1, and a missing number is reported just past the end: "M1" has two
    // characters and fails at 3. A minus with no digits after it is reported at its own place, 8
    // in the last row.
    const std::pair<const char*, int> cases[] = {
        {"L1 2", 1},            // no move first
        {"M1", 3},              // a number missing at the end
        {"M1 2 X", 6},          // not a command
        {"M0 0A1 1 0 2 0 5 5", 12}, // a flag is 0 or 1
        {"M1 2L", 6},
        {"M1 2L3 -", 8},
    };
    for (const auto& [text, at] : cases) {
        SCOPED_TRACE(text);
        try {
            PathData::Parse(QString::fromLatin1(text));
            ADD_FAILURE() << "parsed";
        } catch (const FormatException& failure) {
            EXPECT_EQ(failure.Message(), QStringLiteral("The path data is not valid at character %1.").arg(at));
        }
    }
    // Empty text is not an error; it gives an empty path.
    EXPECT_TRUE(PathData::Parse(u"").isEmpty());
}

TEST(PathDataTest, EveryBuiltInGeometryParsesAndEachIconStaysInItsBox)
{
    // Adding or removing a built-in geometry means changing this count.
    ASSERT_EQ(Icons::Geometries().size(), 53u);
    for (const Icons::GeometryRow& row : Icons::Geometries()) {
        SCOPED_TRACE(row.Key.toString().toStdString());
        const QPainterPath path = PathData::Parse(row.Path);
        ASSERT_FALSE(path.isEmpty());
        // Only keys with the "Icon." prefix are drawn in a 16 by 16 box; the app mark pieces use
        // larger coordinates. The small margin allows for rounding in the bounds.
        if (row.Key.startsWith(u"Icon.")) {
            const QRectF bounds = path.boundingRect();
            EXPECT_GE(bounds.left(), -1e-9);
            EXPECT_GE(bounds.top(), -1e-9);
            EXPECT_LE(bounds.right(), 16 + 1e-9);
            EXPECT_LE(bounds.bottom(), 16 + 1e-9);
        }
    }
}

TEST(PathDataTest, TheAppMarkSpansItsStatedExtent)
{
    QRectF extent;
    // The null rectangle marks that no piece was seen yet: the first outline is taken as it is and
    // later ones widen it.
    for (const Icons::GeometryRow& row : Icons::Geometries())
        if (row.Key.startsWith(u"AppMark."))
            extent = extent.isNull() ? PathData::Parse(row.Path).boundingRect() : extent.united(PathData::Parse(row.Path).boundingRect());
    // These are the same corners, (11, 10) and (54.79, 54), that the marks' Extent must report, so
    // a changed outline has to be matched there.
    EXPECT_NEAR(extent.left(), 11, 1e-6);
    EXPECT_NEAR(extent.top(), 10, 1e-6);
    EXPECT_NEAR(extent.right(), 54.79, 1e-6);
    EXPECT_NEAR(extent.bottom(), 54, 1e-6);
}

} // namespace
} // namespace velmor
