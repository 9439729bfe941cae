// The overview ruler's ticks: runs of one colour, card rows in their marker's colour.
#include "App/Controls/Model/RulerTicks.h"

#include "App/Controls/Model/DiffDraftItem.h"
#include "App/Controls/Model/DiffThread.h"
#include "App/Controls/Model/DisplayRowsTestSupport.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DiffOf;
using test::Numbered;
using test::Replaced;

// No context count is given, so nothing is folded and a test can count rows by hand from the
// lines, the removed rows and the cards above them.
DiffDisplayModelPtr RulerModel(const QStringList& left, const QStringList& right, std::vector<ThreadRowRequest> cards = {})
{
    return DiffDisplayModel::Create(DiffOf(left, right), DiffLayout::Unified, std::nullopt, std::nullopt, std::nullopt, 0, cards, true);
}

TEST(RulerTicksTest, ConsecutiveRowsOfOneColourFormOneTickAndOtherColoursBreakTheRun)
{
    // Unified: 2 removed rows, then 2 added rows, then an added line after an unchanged one.
    QStringList right = Replaced(Numbered(10), {{3, "x"}, {4, "y"}});
    // Rows 0 to 2 are unchanged, 3 and 4 removed, 5 and 6 added, 7 and 8 unchanged again, so the
    // new line lands in row 9, past the unchanged pair that ends the second tick.
    right.insert(7, QStringLiteral("new"));
    const DiffDisplayModelPtr model = RulerModel(Numbered(10), right);
    const std::vector<RulerTick> ticks = RulerTicks::Build(*model, {});
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0], (RulerTick{DiffPaletteKey::RemovedForeground, 3, 2}));
    EXPECT_EQ(ticks[1], (RulerTick{DiffPaletteKey::AddedForeground, 5, 2}));
    EXPECT_EQ(ticks[2].Key, DiffPaletteKey::AddedForeground);
    EXPECT_EQ(ticks[2].Count, 1);
    EXPECT_GT(ticks[2].Start, 7);
}

TEST(RulerTicksTest, CardRowsTakeTheirItemsMarkerOrTheCommentAccentWhenTheItemIsGone)
{
    const DiffDisplayModelPtr model = RulerModel(Numbered(10), Numbered(10),
                                            {{QStringLiteral("resolved"), DiffSide::Right, 2, 1}, {QStringLiteral("gone"), DiffSide::Right, 5, 2}});
    ReviewThread thread;
    thread.Status = ThreadStatus::Resolved;
    ASSERT_TRUE(thread.IsResolved());
    QHash<QString, DiffInlineItemPtr> items;
    // The id "gone" gets no entry, so Build finds a card row whose item it cannot look up.
    items.insert(QStringLiteral("resolved"), std::make_shared<DiffThread>(QStringLiteral("resolved"), DiffSide::Right, 2, thread, nullptr));
    const std::vector<RulerTick> ticks = RulerTicks::Build(*model, items);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0], (RulerTick{DiffPaletteKey::DimForeground, 3, 1}));
    EXPECT_EQ(ticks[1], (RulerTick{DiffPaletteKey::CommentAccent, 7, 2}));
}

TEST(RulerTicksTest, ALoneRowStaysTwoPixelsHighAndTheLastRowsTickEndsAtTheBottom)
{
    // 500,000 rows on 800 pixels: a row is 0.0016 pixels.
    const RulerTicks::Span lone = RulerTicks::Place({DiffPaletteKey::AddedForeground, 250'000, 1}, 800, 500'000);
    // 250,000 of 500,000 rows is half of 800 pixels; the height is raised from 0.0016 to the
    // minimum of 2.
    EXPECT_DOUBLE_EQ(lone.Top, 400);
    EXPECT_DOUBLE_EQ(lone.Height, 2);
    // The last row's tick would start 0.0016 above the bottom edge and be cut to nothing.
    const RulerTicks::Span last = RulerTicks::Place({DiffPaletteKey::AddedForeground, 499'999, 1}, 800, 500'000);
    // The tick is moved up to 798 to keep its 2 pixels.
    EXPECT_DOUBLE_EQ(last.Top + last.Height, 800);
    EXPECT_DOUBLE_EQ(last.Height, 2);
    // A long run keeps its own height.
    const RulerTicks::Span run = RulerTicks::Place({DiffPaletteKey::AddedForeground, 0, 10}, 100, 20);
    EXPECT_DOUBLE_EQ(run.Top, 0);
    EXPECT_DOUBLE_EQ(run.Height, 50);
}

TEST(RulerTicksTest, RowAtMapsTheTopMiddleAndBottom)
{
    // The position scales to a row, so 400 of 800 gives 500 of 1,000. The bottom edge would give
    // 1,000, one past the last row, and is held at 999; a negative position is held at 0. A ruler
    // without height or a model without rows answers 0.
    EXPECT_EQ(RulerTicks::RowAt(0, 800, 1'000), 0);
    EXPECT_EQ(RulerTicks::RowAt(400, 800, 1'000), 500);
    EXPECT_EQ(RulerTicks::RowAt(800, 800, 1'000), 999);
    EXPECT_EQ(RulerTicks::RowAt(-5, 800, 1'000), 0);
    EXPECT_EQ(RulerTicks::RowAt(10, 0, 1'000), 0);
    EXPECT_EQ(RulerTicks::RowAt(10, 800, 0), 0);
}

} // namespace
} // namespace velmor
