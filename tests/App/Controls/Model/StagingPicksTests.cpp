// Picking lines to stage in the gutter: toggles, drags, Shift+press and the anchor.
#include "App/Controls/Model/StagingPicks.h"

#include "App/Controls/Model/DisplayRowsTestSupport.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DiffOf;
using test::Numbered;

// The row showing a line of a side, folds left out: what the diff control's look-up gives.
StagingPicks::RowFinder FinderOver(const DiffDisplayModelPtr& model)
{
    // The lambda keeps its own copy of the pointer, so it goes on searching the model it was made
    // from even when the test's variable is given another one. A test that swaps models needs a
    // new finder.
    return [model](DiffSide side, int line) {
        for (int row = 0; row < static_cast<int>(model->Rows().size()); ++row) {
            const DisplayRow& display = model->Rows()[static_cast<size_t>(row)];
            const DisplayCell& cell = side == DiffSide::Left ? display.Left : display.Right;
            // A collapsed row is passed over even if its cell carries the wanted number, so a
            // folded line is reported as not found.
            if (!display.IsCollapsed() && cell.Line == line)
                return row;
        }
        return -1;
    };
}

int RowOf(const DiffDisplayModelPtr& model, DiffSide side, int line)
{
    // Gives -1 for a line inside a fold, which the tests hand on as a row that cannot be picked.
    return FinderOver(model)(side, line);
}

// Lines 0..99; lines 30..69 replaced, so that the left pane shows 40 removed lines facing
// 40 added ones below a fold of the first 27 lines.
struct LongHunk
{
    FileDiffPtr Diff;

    LongHunk()
    {
        QStringList right = Numbered(100);
        // Each replacement text differs from the line it replaces, which makes the hunk one
        // unbroken run of 40 changed lines.
        for (int line = 30; line < 70; ++line)
            right[line] = QStringLiteral("x%1").arg(line);
        Diff = DiffOf(Numbered(100), right);
    }

    DiffDisplayModelPtr Model(DiffLayout layout, std::optional<std::set<int>> expanded = std::nullopt) const
    {
        // Three lines of context leave 27 to 29 in view above the hunk. `expanded` names the folds
        // to show opened, where 0 is the one above the hunk.
        return DiffDisplayModel::Create(Diff, layout, 3, expanded, std::nullopt, 0, std::nullopt, true);
    }
};

// Both ends count, so LeftLines(50, 50) is one line; `first` must not be greater than `last`, or
// the set is empty.
PickedLineSet LeftLines(int first, int last)
{
    PickedLineSet lines;
    for (int line = first; line <= last; ++line)
        lines.insert({DiffSide::Left, line});
    return lines;
}

TEST(StagingPicksTest, OnlyChangedLinesArePickableAndTheUnifiedPanePicksTheirOwnSide)
{
    QStringList right = Numbered(6);
    right[2] = QStringLiteral("changed");
    right.insert(4, QStringLiteral("extra"));
    const FileDiffPtr diff = DiffOf(Numbered(6), right);
    const DiffDisplayModelPtr unified = DiffDisplayModel::Create(diff, DiffLayout::Unified, std::nullopt, std::nullopt, std::nullopt, 0, std::nullopt, true);
    // The flag asks for the right pane, yet a removed row in the unified layout still answers with
    // its left line: the row decides the side there, not the pane.
    EXPECT_EQ(StagingPicks::PickableLine(*unified, true, RowOf(unified, DiffSide::Left, 2)), PickedLine(DiffSide::Left, 2));
    EXPECT_EQ(StagingPicks::PickableLine(*unified, true, RowOf(unified, DiffSide::Right, 2)), PickedLine(DiffSide::Right, 2));
    EXPECT_EQ(StagingPicks::PickableLine(*unified, true, RowOf(unified, DiffSide::Right, 0)), std::nullopt);
    EXPECT_EQ(StagingPicks::PickableLine(*unified, true, -1), std::nullopt);
    EXPECT_EQ(StagingPicks::PickableLine(*unified, true, 1'000), std::nullopt);

    // Side by side the added "extra" faces a filler on the left.
    const DiffDisplayModelPtr sides = DiffDisplayModel::Create(diff, DiffLayout::SideBySide, std::nullopt, std::nullopt, std::nullopt, 0, std::nullopt, true);
    const int extra = RowOf(sides, DiffSide::Right, 4);
    EXPECT_EQ(StagingPicks::PickableLine(*sides, false, extra), std::nullopt);
    EXPECT_EQ(StagingPicks::PickableLine(*sides, true, extra), PickedLine(DiffSide::Right, 4));

    // Moved lines are pickable; header and fold rows are not.
    const std::vector<MovedBlock> moves{{0, LineRange(2, 1), 0, LineRange(2, 1)}};
    const DiffDisplayModelPtr moved = DiffDisplayModel::Create(diff, DiffLayout::SideBySide, 1, std::nullopt, moves, 0, std::nullopt, true);
    EXPECT_EQ(StagingPicks::PickableLine(*moved, false, RowOf(moved, DiffSide::Left, 2)), PickedLine(DiffSide::Left, 2));
    ASSERT_TRUE(moved->Rows()[0].IsHunkHeader());
    EXPECT_EQ(StagingPicks::PickableLine(*moved, false, 0), std::nullopt);
}

TEST(StagingPicksTest, APressTogglesItsLineAndADragFollowsThatChoice)
{
    const LongHunk hunk;
    const DiffDisplayModelPtr model = hunk.Model(DiffLayout::SideBySide);
    const auto find = FinderOver(model);
    StagingPicks picks;
    // A drag with no press before it has no anchor and changes nothing.
    EXPECT_FALSE(picks.PickTo(*model, false, RowOf(model, DiffSide::Left, 40), find));
    EXPECT_FALSE(picks.Start(*model, false, RowOf(model, DiffSide::Left, 20), false, find));
    EXPECT_FALSE(picks.Started());

    ASSERT_TRUE(picks.Start(*model, false, RowOf(model, DiffSide::Left, 40), false, find));
    picks.PickTo(*model, false, RowOf(model, DiffSide::Left, 44), find);
    EXPECT_EQ(picks.Picked(), LeftLines(40, 44));
    // Dragging back shrinks the range to what lies between the anchor and the pointer.
    picks.PickTo(*model, false, RowOf(model, DiffSide::Left, 38), find);
    // The move replaces the earlier range instead of adding to it: 41 to 44 were picked by this
    // same drag and are dropped once the pointer passes back over the anchor at 40.
    EXPECT_EQ(picks.Picked(), LeftLines(38, 40));
    EXPECT_TRUE(picks.IsPicked(DiffSide::Left, 39));
    EXPECT_FALSE(picks.IsPicked(DiffSide::Left, 44));
    EXPECT_FALSE(picks.IsPicked(DiffSide::Right, 39));

    // A press on a picked line removes, and so does the drag it starts.
    ASSERT_TRUE(picks.Start(*model, false, RowOf(model, DiffSide::Left, 39), false, find));
    // The picks are 38 to 40 and the press on 39 takes that line out, so dragging to 40 takes 40
    // out as well and leaves 38.
    picks.PickTo(*model, false, RowOf(model, DiffSide::Left, 40), find);
    EXPECT_EQ(picks.Picked(), LeftLines(38, 38));

    picks.Clear();
    EXPECT_TRUE(picks.Picked().empty());
    EXPECT_FALSE(picks.Started());
    EXPECT_FALSE(picks.IsPicked(DiffSide::Left, 38));
}

TEST(StagingPicksTest, ShiftPressExtendsFromTheLastAnchorAndAlwaysAdds)
{
    const LongHunk hunk;
    const DiffDisplayModelPtr model = hunk.Model(DiffLayout::SideBySide);
    const auto find = FinderOver(model);
    StagingPicks picks;
    // Without an earlier press, Shift starts afresh.
    ASSERT_TRUE(picks.Start(*model, false, RowOf(model, DiffSide::Left, 50), true, find));
    EXPECT_EQ(picks.Picked(), LeftLines(50, 50));
    ASSERT_TRUE(picks.Start(*model, false, RowOf(model, DiffSide::Left, 52), true, find));
    EXPECT_EQ(picks.Picked(), LeftLines(50, 52));
    // Over a picked line Shift still adds.
    ASSERT_TRUE(picks.Start(*model, false, RowOf(model, DiffSide::Left, 51), true, find));
    EXPECT_EQ(picks.Picked(), LeftLines(50, 52));
    EXPECT_EQ(picks.Anchor(), PickedLine(DiffSide::Left, 50));
}

TEST(StagingPicksTest, TheAnchorKeepsItsLineWhenAFoldOpensAboveIt)
{
    const LongHunk hunk;
    DiffDisplayModelPtr model = hunk.Model(DiffLayout::SideBySide);
    StagingPicks picks;
    ASSERT_TRUE(picks.Start(*model, false, RowOf(model, DiffSide::Left, 60), false, FinderOver(model)));
    // Opening the fold of lines 0..26 puts 26 more rows above the anchor.
    const int before = RowOf(model, DiffSide::Left, 60);
    model = hunk.Model(DiffLayout::SideBySide, std::set<int>{0});
    // The single fold row gives way to 27 lines, a net 26 rows.
    ASSERT_EQ(RowOf(model, DiffSide::Left, 60), before + 26);
    ASSERT_TRUE(picks.Start(*model, false, RowOf(model, DiffSide::Left, 65), true, FinderOver(model)));
    EXPECT_EQ(picks.Picked(), LeftLines(60, 65));
}

TEST(StagingPicksTest, AnAnchorNoRowShowsAnyMoreStartsAfresh)
{
    const LongHunk hunk;
    DiffDisplayModelPtr model = hunk.Model(DiffLayout::SideBySide);
    StagingPicks picks;
    ASSERT_TRUE(picks.Start(*model, false, RowOf(model, DiffSide::Left, 60), false, FinderOver(model)));
    // Stands in for a view in which the anchor's line is hidden: the look-up fails for every line.
    const StagingPicks::RowFinder nowhere = [](DiffSide, int) { return -1; };
    ASSERT_TRUE(picks.Start(*model, false, RowOf(model, DiffSide::Left, 65), true, nowhere));
    EXPECT_EQ(picks.Anchor(), PickedLine(DiffSide::Left, 65));
    // The earlier pick survives, but 61 to 64 are not filled in, since there is no row to extend
    // from.
    PickedLineSet expected = LeftLines(60, 60);
    expected.insert({DiffSide::Left, 65});
    EXPECT_EQ(picks.Picked(), expected);
}

} // namespace
} // namespace velmor
