// The gutter's columns: number columns as wide as the largest line number needs.
#include "App/Controls/Model/GutterGeometry.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(GutterGeometryTest, NumberColumnsFitTheLargestLineNumberAndNeverShrinkBelowThreeDigits)
{
    // With a "0" 7 pixels wide, three digits need 7 × 3 + 12 = 33, under the floor of 46.
    struct Case
    {
        int lines;
        int digits;
        double width;
    };
    const Case cases[] = {
        {0, 1, 46}, {9, 1, 46}, {99, 2, 46}, {999, 3, 46}, {1'000, 4, 46},
        {12'345, 5, 47}, {999'999, 6, 54}, {1'000'000, 7, 61},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GutterGeometry::Digits(c.lines), c.digits) << c.lines;
        const GutterGeometry geometry = GutterGeometry::Measure(7, c.lines, true, DiffLayout::SideBySide, DiffStagingMode::None);
        EXPECT_DOUBLE_EQ(geometry.NumberWidth, c.width) << c.lines;
    }
    // A wide font: 1,000 lines need four digits, 999 three.
    EXPECT_DOUBLE_EQ(GutterGeometry::Measure(12.5, 999, true, DiffLayout::SideBySide, DiffStagingMode::None).NumberWidth, 12.5 * 3 + 12);
    EXPECT_DOUBLE_EQ(GutterGeometry::Measure(12.5, 1'000, true, DiffLayout::SideBySide, DiffStagingMode::None).NumberWidth, 12.5 * 4 + 12);
    // Without rows there is one digit.
    EXPECT_DOUBLE_EQ(GutterGeometry::Measure(12.5, 1'000'000, false, DiffLayout::SideBySide, DiffStagingMode::None).NumberWidth, 12.5 * 3 + 12);
}

TEST(GutterGeometryTest, PickBoxesAndASecondNumberColumnWidenTheGutterToWholePixels)
{
    struct Case
    {
        DiffLayout layout;
        DiffStagingMode mode;
        int pick;
        int columns;
        int width;
    };
    // A "0" 9.3 pixels wide and 12,345 lines: W = 9.3 × 5 + 12 = 58.5.
    const Case cases[] = {
        {DiffLayout::SideBySide, DiffStagingMode::None, 0, 1, 77},      // 58.5 + 18 = 76.5
        {DiffLayout::Unified, DiffStagingMode::None, 0, 2, 135},        // 117 + 18
        {DiffLayout::SideBySide, DiffStagingMode::Unstaged, 20, 1, 97}, // 20 + 58.5 + 18 = 96.5
        {DiffLayout::Unified, DiffStagingMode::Staged, 20, 2, 155},
    };
    for (const Case& c : cases) {
        const GutterGeometry geometry = GutterGeometry::Measure(9.3, 12'345, true, c.layout, c.mode);
        EXPECT_EQ(geometry.Pick, c.pick);
        EXPECT_EQ(geometry.Columns, c.columns);
        EXPECT_EQ(geometry.Width(), c.width);
        EXPECT_DOUBLE_EQ(geometry.SignLeft(), c.pick + c.columns * 58.5);
        EXPECT_DOUBLE_EQ(geometry.NumberRight(c.columns - 1), geometry.SignLeft());
    }
}

} // namespace
} // namespace velmor
