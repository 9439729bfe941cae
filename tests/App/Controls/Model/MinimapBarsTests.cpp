// The minimap's bars of small real diffs: one per pixel row, widest and most important wins.
#include "App/Controls/Model/MinimapBars.h"

#include "App/Controls/Model/DisplayRowsTestSupport.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DiffOf;
using test::Numbered;
using test::Replaced;

// Without a context count nothing is folded, so the display rows follow the lines of the diff
// directly.
DiffDisplayModelPtr Model(const QStringList& left, const QStringList& right, std::optional<int> context = std::nullopt,
                          std::vector<ThreadRowRequest> cards = {})
{
    return DiffDisplayModel::Create(DiffOf(left, right), DiffLayout::SideBySide, context, std::nullopt, std::nullopt, 0, cards, true);
}

// Gives the first matching row, or -1 if there is none; callers must check this before they use it
// as an index.
int RowWhere(const DiffDisplayModel& model, const std::function<bool(const DisplayRow&)>& test)
{
    for (int row = 0; row < static_cast<int>(model.Rows().size()); ++row) {
        if (test(model.Rows()[static_cast<size_t>(row)]))
            return row;
    }
    return -1;
}

TEST(MinimapBarsTest, PitchIsThreePixelsUntilTheRowsNoLongerFit)
{
    EXPECT_DOUBLE_EQ(MinimapBars::Pitch(0, 500), 3);
    EXPECT_DOUBLE_EQ(MinimapBars::Pitch(10, 500), 3);
    // Twelve pixels of the height are not available to rows: (512 - 12) / 1,000 = 0.5. A height of
    // 8 is less than that margin and gives 0, not a negative pitch.
    EXPECT_DOUBLE_EQ(MinimapBars::Pitch(1'000, 512), 0.5);
    EXPECT_DOUBLE_EQ(MinimapBars::Pitch(10, 8), 0);
    EXPECT_DOUBLE_EQ(MinimapBars::BarHeight(3), 2);
    EXPECT_DOUBLE_EQ(MinimapBars::BarHeight(0.5), 1);
}

TEST(MinimapBarsTest, RowAtMapsPressesAboveAndBelowTheBarsToTheEnds)
{
    EXPECT_EQ(MinimapBars::RowAt(0, 3, 100), 0);
    // The bars start 6 pixels down, so the press is at 37 and (37 - 6) / 3 rounds down to row 10.
    EXPECT_EQ(MinimapBars::RowAt(6 + 3 * 10 + 1, 3, 100), 10);
    EXPECT_EQ(MinimapBars::RowAt(10'000, 3, 100), 99);
    // A pitch of 0 is what Pitch gives for a tiny height, and dividing by it must not happen.
    // Without rows the answer is 0 too, although no such row exists.
    EXPECT_EQ(MinimapBars::RowAt(50, 0, 100), 0);
    EXPECT_EQ(MinimapBars::RowAt(50, 3, 0), 0);
}

TEST(MinimapBarsTest, BarsFollowTheLineLengthBetweenFourAndFiftyEightPixels)
{
    QStringList right = Numbered(4);
    right[1] = QString();
    right[2] = QString(200, QLatin1Char('x'));
    const DiffDisplayModelPtr model = Model(Numbered(4), right);
    const std::vector<MinimapBar> bars = MinimapBars::Build(*model, 3);
    // At pitch 3 no two rows share a pixel row, so every row has its own bar and the indexes
    // match.
    ASSERT_EQ(bars.size(), model->Rows().size());
    // Row 0 "0" unchanged; the removed "1" and "2" face the added "" and the 200 x's.
    EXPECT_EQ(bars[0], (MinimapBar{6, 4, DiffPaletteKey::MinimapLine}));
    EXPECT_EQ(bars[1], (MinimapBar{9, 4, DiffPaletteKey::AddedForeground}));
    EXPECT_EQ(bars[2], (MinimapBar{12, 58, DiffPaletteKey::AddedForeground}));
    // The face holds the real length of 200; the cap of 58 is applied when the bar is built, where
    // 200 × 0.7 would give 140.
    EXPECT_EQ(MinimapBars::Describe(*model, 2), (MinimapRowFace{DiffPaletteKey::AddedForeground, 200, 3}));
}

TEST(MinimapBarsTest, ThePixelRowTakesTheWidestBarAndTheColourOfTheMostImportantRow)
{
    // Pitch 0.5: rows 0 and 1 share pixel row 6, rows 2 and 3 pixel row 7.
    const QStringList left{QStringLiteral("unchanged line that is long"), QStringLiteral("old"), QStringLiteral("a"), QStringLiteral("b")};
    const QStringList right{QStringLiteral("unchanged line that is long"), QStringLiteral("new"), QStringLiteral("a"), QStringLiteral("b")};
    const DiffDisplayModelPtr model = Model(left, right);
    const std::vector<MinimapBar> bars = MinimapBars::Build(*model, 0.5);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].Y, 6);
    // The width comes from row 0, whose 27 characters make 18.9 pixels, and the colour from row 1,
    // the short changed line. Width and colour are chosen independently.
    EXPECT_DOUBLE_EQ(bars[0].Width, 27 * 0.7);
    EXPECT_EQ(bars[0].Key, DiffPaletteKey::AddedForeground);
    EXPECT_EQ(bars[1].Key, DiffPaletteKey::MinimapLine);
}

TEST(MinimapBarsTest, AddedBeatsMovedOnASharedPixelRowAndEqualPrioritiesKeepTheFirst)
{
    // Side by side: removed "r" faces added "a"; the bar follows the right cell, green.
    const DiffDisplayModelPtr model = Model({QStringLiteral("r"), QStringLiteral("x")}, {QStringLiteral("a"), QStringLiteral("x")});
    EXPECT_EQ(MinimapBars::Describe(*model, 0)->Key, DiffPaletteKey::AddedForeground);
    // A moved block within the file next to an added line, on one pixel row.
    const QStringList left = Numbered(6);
    QStringList right = left;
    // The move gives 0, 2, 3, 4, 1, 5, and the line inserted at the front shifts it all by one.
    // Line "1" thus goes from left 1 to right 5, which is what the moved block below has to say.
    right.move(1, 4);
    right.insert(0, QStringLiteral("added"));
    const FileDiffPtr diff = DiffOf(left, right);
    std::vector<MovedBlock> moves{{0, LineRange(1, 1), 0, LineRange(5, 1)}};
    const DiffDisplayModelPtr moved = DiffDisplayModel::Create(diff, DiffLayout::Unified, std::nullopt, std::nullopt, moves, 0, std::nullopt, true);
    const int movedRow = RowWhere(*moved, [](const DisplayRow& r) { return r.Left.Kind == DiffLineKind::Moved; });
    const int addedRow = RowWhere(*moved, [](const DisplayRow& r) { return r.Right.Kind == DiffLineKind::Added; });
    ASSERT_GE(movedRow, 0);
    ASSERT_GE(addedRow, 0);
    // One less than the 3 that an added line gets, which decides the shared pixel row below.
    EXPECT_EQ(MinimapBars::Describe(*moved, movedRow)->Priority, 2);
    // Every row on pixel row 6.
    const std::vector<MinimapBar> bars = MinimapBars::Build(*moved, 0.01);
    // Eight rows at 0.01 pixels reach only from 6 to 6.07, so they all merge into one bar.
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].Key, DiffPaletteKey::AddedForeground);
}

TEST(MinimapBarsTest, FoldsHeadersAndCardsLeaveGapsButKeepTheirShareOfThePitch)
{
    const DiffDisplayModelPtr model = Model(Numbered(20), Replaced(Numbered(20), {{10, "x"}}), 3, {{QStringLiteral("c"), DiffSide::Right, 10, 2}});
    const std::vector<MinimapBar> bars = MinimapBars::Build(*model, 3);
    int gaps = 0;
    for (int row = 0; row < static_cast<int>(model->Rows().size()); ++row) {
        const DisplayRow& display = model->Rows()[static_cast<size_t>(row)];
        const bool described = MinimapBars::Describe(*model, row).has_value();
        EXPECT_EQ(described, !display.IsDecoration() && !display.IsThread()) << row;
        // The expected position counts all rows, gaps included. If a fold or card took no space,
        // every bar after it would sit too high.
        const bool drawn = std::any_of(bars.begin(), bars.end(), [&](const MinimapBar& bar) { return bar.Y == 6 + 3 * row; });
        EXPECT_EQ(drawn, described) << row;
        gaps += described ? 0 : 1;
    }
    // A header, two folds and two card rows.
    EXPECT_EQ(gaps, 5);
}

} // namespace
} // namespace velmor
