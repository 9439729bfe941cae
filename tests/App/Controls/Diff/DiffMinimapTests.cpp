// The minimap and the overview ruler of a real diff offscreen: the frame follows the
// scroll without painting the bars again, and presses and drags scroll.
#include "DiffViewTestSupport.h"

#include "App/Controls/Diff/DiffMinimap.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/OverviewRuler.h"
#include "App/Controls/Text/RowTextArea.h"

#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DiffOf;
using test::Lines;

class DiffMinimapTest : public ::testing::Test
{
protected:
    DiffMinimapTest()
        : registry(test::DiffRegistry())
        , view(std::make_unique<DiffView>(*registry))
    {
        view->resize(900, 600);
        view->show();
        QStringList right = Lines(400);
        right[200] = QStringLiteral("edited");
        view->SetDiff(DiffOf(Lines(400), right));
        test::SettleView();
    }

    RowTextArea& Editor() const { return view->Panes().front()->Editor(); }
    int ScrollY() const { return Editor().ScrollOffset().y(); }
    // The scroll offset that centres a row.
    int Centred(int row) const { return std::clamp(Editor().VisualTop(row) - Editor().viewport()->height() / 2, 0, Editor().verticalScrollBar()->maximum()); }

    std::unique_ptr<ResourceRegistry> registry;
    std::unique_ptr<DiffView> view;
};

TEST_F(DiffMinimapTest, AScrollMovesTheFrameAndPaintsNoBarsAgain)
{
    DiffMinimap& minimap = view->Minimap();
    ASSERT_TRUE(minimap.isVisible());
    minimap.grab();
    // grab() paints the widget at once, so this count already includes the first build of the bars
    // and serves as the baseline for the checks below.
    const int builds = minimap.ImageBuilds();
    ASSERT_GE(builds, 1);
    const double pitch = minimap.Pitch();
    // A row gets 3 pixels at most and less once the rows no longer fit in the height minus 12
    // pixels: 400 rows in a height of 412 would get 1 pixel each.
    EXPECT_DOUBLE_EQ(pitch, std::min(3.0, (minimap.height() - 12) / static_cast<double>(view->Model()->Rows().size())));
    ASSERT_TRUE(minimap.Frame());
    EXPECT_DOUBLE_EQ(minimap.Frame()->top(), 4);

    view->SetScrollOffset({0, Editor().VisualTop(100)});
    test::SettleView();
    minimap.grab();
    EXPECT_EQ(minimap.ImageBuilds(), builds);
    // The frame starts at 4 for row 0 and moves down one pitch per row, so a pitch of 1.5 would
    // put it at 154 for row 100.
    EXPECT_NEAR(minimap.Frame()->top(), 100 * pitch + 4, 1e-9);
    EXPECT_NEAR(minimap.Frame()->height(), std::max(8.0, Editor().viewport()->height() / static_cast<double>(Editor().LineHeight()) * pitch + 4), 1e-9);
    // A new diff paints them again.
    view->SetDiff(DiffOf(Lines(10), Lines(11)));
    test::SettleView();
    minimap.grab();
    EXPECT_EQ(minimap.ImageBuilds(), builds + 1);
}

TEST_F(DiffMinimapTest, APressAndADragScrollToTheRowsUnderThePointer)
{
    DiffMinimap& minimap = view->Minimap();
    // Aims at the middle of a row's bar, with the bars starting 6 pixels down. At a pitch of 1.5,
    // row 150 gives 6 + 225 + 0.75, cut to 231.
    const auto yOf = [&](int row) { return static_cast<int>(6 + row * minimap.Pitch() + minimap.Pitch() / 2); };
    QTest::mousePress(&minimap, Qt::LeftButton, {}, QPoint(30, yOf(150)));
    EXPECT_EQ(ScrollY(), Centred(150));
    QTest::mouseMove(&minimap, QPoint(30, yOf(250)));
    EXPECT_EQ(ScrollY(), Centred(250));
    // Below the window the drag still follows, to the last row.
    QTest::mouseMove(&minimap, QPoint(30, minimap.height() + 50));
    // Centred clamps to the scroll bar's maximum, so a row at the very end stands for the bottom
    // of the diff.
    EXPECT_EQ(ScrollY(), Centred(400));
    QTest::mouseRelease(&minimap, Qt::LeftButton, {}, QPoint(30, minimap.height() + 50));
    EXPECT_EQ(minimap.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(DiffMinimapTest, RulerPressesAtTheTopMiddleAndBottomScrollThere)
{
    OverviewRuler& ruler = view->Ruler();
    ASSERT_TRUE(ruler.isVisible());
    EXPECT_EQ(ruler.cursor().shape(), Qt::PointingHandCursor);
    const int rows = static_cast<int>(view->Model()->Rows().size());
    struct Case
    {
        int y;
        int row;
    };
    // The middle comes first so that the press at the top has to scroll back from somewhere; the
    // view starts at offset 0.
    for (const Case& c : {Case{ruler.height() / 2, rows / 2}, Case{0, 0}, Case{ruler.height() - 1, rows - 1}}) {
        QTest::mouseClick(&ruler, Qt::LeftButton, {}, QPoint(6, c.y));
        EXPECT_EQ(ScrollY(), Centred(c.row)) << c.y;
    }
    // The edited row's tick in the added colour.
    ASSERT_EQ(ruler.Ticks().size(), 1u);
    EXPECT_EQ(ruler.Brush(ruler.Ticks().front().Start)->color(), registry->Brush(u"DiffAddedForeground").color());
}

} // namespace
} // namespace velmor
