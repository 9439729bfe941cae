/*
 * Puts three text areas and one shared vertical bar in a real window and checks that they scroll
 * as one. Numbered makes the row texts and ThreePanes joins areas, bar and sync; a test then moves
 * one scroll position and compares the others with it. Settle runs after the window is shown and
 * after the scroll to the end, while the second test reads offsets straight after setting them, so
 * the sync has to act within the call.
 */
#include "App/Controls/Text/PaneScrollSync.h"
#include "App/Controls/Text/RowTextArea.h"
#include "TextRows.h"
#include "settle/Settle.h"

#include <QHBoxLayout>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <array>

namespace velmor {
namespace {

QStringList Numbered(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(QStringLiteral("row %1").arg(i));
    return texts;
}

// Three areas side by side, as the merge tool lays them out, with one shared bar.
struct ThreePanes
{
    QWidget window;
    std::array<RowTextArea*, 3> areas{};
    QScrollBar* bar = nullptr;
    PaneScrollSync* sync = nullptr;

    explicit ThreePanes(const std::array<const IRowSource*, 3>& sources)
    {
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        for (size_t i = 0; i < areas.size(); ++i) {
            areas[i] = new RowTextArea(&window);
            areas[i]->ShowRows(sources[i]);
            row->addWidget(areas[i], 1);
        }
        bar = new QScrollBar(&window);
        row->addWidget(bar);
        sync = new PaneScrollSync(*bar, &window);
        sync->SetPanes({areas[0], areas[1], areas[2]});
        window.resize(900, 300);
        window.show();
        test::Settle();
    }
};

TEST(PaneScrollSyncTest, AreasWhereOnlyOneHasALongRowStillFaceEachOtherAtTheEnd)
{
    QStringList wide = Numbered(200);
    // Only the middle area has a row wider than its pane. A horizontal bar shown there alone would
    // shorten its viewport and raise its vertical maximum above the others', and the last rows
    // would no longer line up.
    wide[7] = QString(3000, QLatin1Char('w'));
    const test::TextRows plain(Numbered(200));
    const test::TextRows withLongRow(wide);
    ThreePanes panes({&plain, &withLongRow, &plain});

    // Scrolled from the area with the horizontal bar, as far as it goes.
    QScrollBar& own = *panes.areas[1]->verticalScrollBar();
    own.setValue(own.maximum());
    test::Settle();

    EXPECT_GT(panes.areas[1]->FirstVisibleRow(), 0);
    for (RowTextArea* area : panes.areas) {
        EXPECT_EQ(area->FirstVisibleRow(), panes.areas[1]->FirstVisibleRow());
        EXPECT_EQ(area->viewport()->height(), panes.areas[1]->viewport()->height());
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        // The plain areas show a horizontal bar too, which keeps the three viewports equally high.
        EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    }
    EXPECT_EQ(panes.bar->value(), own.maximum());
}

TEST(PaneScrollSyncTest, TheSharedBarScrollsEveryAreaAndFollowsThem)
{
    const test::TextRows rows(Numbered(200));
    ThreePanes panes({&rows, &rows, &rows});
    ASSERT_TRUE(panes.bar->isVisible());
    EXPECT_EQ(panes.bar->maximum(), panes.areas[0]->verticalScrollBar()->maximum());
    for (RowTextArea* area : panes.areas)
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());

    panes.bar->setValue(60);
    for (RowTextArea* area : panes.areas)
        EXPECT_EQ(area->ScrollOffset().y(), 60);

    // The other direction: an area scrolled by itself moves the bar and the other areas.
    panes.areas[2]->SetScrollOffset(QPoint(0, 25));
    EXPECT_EQ(panes.bar->value(), 25);
    EXPECT_EQ(panes.areas[0]->ScrollOffset().y(), 25);
}

} // namespace
} // namespace velmor
