/*
 * Checks a list host that makes row views only near the visible part of a scrolling page and
 * reuses them as rows come and go. The fixture builds the page and hands the host a factory that
 * counts its calls; tests fill the model, give it to the host, show the page and scroll.
 * RowsWithViews then collects the rows that have a view and checks each one's place on the way.
 * Views are made and moved after events have run, so each scroll or model change is settled before
 * anything is read.
 */
#include "KitDemoChild.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/VirtualItemsHost.h"
#include "App/Ui/ObjectListModel.h"
#include "common/settle/Settle.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::KitDemoChild;

// A host of button rows (each as tall as its text's lines) in a page that scrolls, the
// way the review pages hold their long lists: a heading above it, a stretch below.
class VirtualItemsHostTest : public testing::Test
{
protected:
    VirtualItemsHostTest()
    {
        m_page.setWidgetResizable(true);
        auto* content = new QWidget(&m_page);
        auto* stack = new QVBoxLayout(content);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        auto* heading = new QPushButton(QStringLiteral("Heading"), content);
        heading->setFixedHeight(50);
        stack->addWidget(heading);
        m_host = new VirtualItemsHost(
            QStringLiteral("Row"),
            [this](QObject*) {
                // Counts views made, not views in use, so a view taken from the pool again leaves
                // it unchanged.
                ++m_made;
                auto* button = new QPushButton;
                // The binding keeps following the item's name after the view is made, which lets a
                // renamed item change its row's height.
                Bind(button, QStringLiteral("Name"), [button](const QVariant& name) { button->setText(name.toString()); });
                return button;
            },
            content);
        stack->addWidget(m_host);
        stack->addStretch(1);
        m_page.setWidget(content);
        m_page.resize(300, 200);
    }

    void Fill(int count)
    {
        // Rows 3, 7, 11 and so on have two lines, so a row's position cannot be worked out from a
        // single row height.
        for (int row = 0; row < count; ++row)
            m_model.Append(new KitDemoChild(row % 4 == 3 ? QStringLiteral("row %1\nsecond line").arg(row) : QStringLiteral("row %1").arg(row)));
    }

    void ScrollTo(int value)
    {
        m_page.verticalScrollBar()->setValue(value);
        ASSERT_TRUE(test::Settle());
    }

    // The rows that have a view now, top to bottom, each checked to be where a vertical
    // layout would put it: as tall as its view's size hint, right below the row above.
    std::vector<int> RowsWithViews() const
    {
        std::vector<int> rows;
        for (int row = 0; row < m_host->RowCount(); ++row) {
            QWidget* view = m_host->RowView(row);
            if (!view)
                continue;
            EXPECT_TRUE(view->isVisible()) << row;
            EXPECT_EQ(view->objectName(), QStringLiteral("Row:%1").arg(row));
            EXPECT_EQ(view->height(), view->sizeHint().height()) << row;
            EXPECT_EQ(view->width(), m_host->width()) << row;
            // Only neighbouring rows can be compared. A focused row may keep its view far above
            // the others, which leaves a gap in the list.
            if (!rows.empty() && rows.back() == row - 1) {
                // The bottom of a QRect is its last pixel row, y + height - 1, hence the added 1.
                EXPECT_EQ(view->y(), m_host->RowView(row - 1)->geometry().bottom() + 1) << row;
            }
            rows.push_back(row);
        }
        return rows;
    }

    ObjectListModel m_model;
    QScrollArea m_page;
    VirtualItemsHost* m_host = nullptr;
    int m_made = 0;
};

TEST_F(VirtualItemsHostTest, MakesViewsOnlyForTheRowsNearTheViewportAndReusesThemAsItScrolls)
{
    Fill(200);
    m_host->SetModel(&m_model);
    m_page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_page));
    ASSERT_TRUE(test::Settle());

    const std::vector<int> top = RowsWithViews();
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front(), 0);
    EXPECT_EQ(m_host->RowView(0)->y(), 0);
    EXPECT_LT(top.back(), 40) << "rows far below the viewport have no view";
    const int madeAtTheTop = m_made;

    // Down in steps, as a reader scrolls, so that every row shows once and is measured.
    for (int value = 0; value < m_page.verticalScrollBar()->maximum(); value += 150)
        ScrollTo(value);
    ScrollTo(m_page.verticalScrollBar()->maximum());
    const std::vector<int> bottom = RowsWithViews();
    ASSERT_FALSE(bottom.empty());
    EXPECT_EQ(bottom.back(), 199);
    EXPECT_EQ(m_host->RowView(199)->geometry().bottom() + 1, m_host->height()) << "the last row ends the host";
    EXPECT_EQ(m_host->RowView(0), nullptr);
    // Showing all 200 rows must take fewer than twice the views of the first screen, which is
    // possible only if views are used again.
    EXPECT_LT(m_made, 2 * madeAtTheTop) << "views of rows that left are shown again";
    EXPECT_EQ(m_host->findChild<QWidget*>(QStringLiteral("Row:0")), nullptr) << "a view in the pool has no row's name";

    ScrollTo(0);
    EXPECT_EQ(RowsWithViews(), top);
}

TEST_F(VirtualItemsHostTest, KeepsTheViewOfARowThatStaysAndMovesTheRowsBelowOneThatGrows)
{
    Fill(3);
    m_host->SetModel(&m_model);
    m_page.show();
    ASSERT_TRUE(test::Settle());
    QWidget* const first = m_host->RowView(0);
    ASSERT_TRUE(first);

    // Items 0 and 2 are the same objects as before and only item 1 is new. A row whose item stays
    // must keep its very widget, not get an equal one.
    m_model.Reset({m_model.At(0), new KitDemoChild(QStringLiteral("new")), m_model.At(2)});
    ASSERT_TRUE(test::Settle());
    EXPECT_EQ(m_host->RowView(0), first);
    EXPECT_EQ(m_host->RowView(1)->property("text").toString(), QStringLiteral("new"));

    const int before = m_host->RowView(1)->height();
    m_model.At<KitDemoChild>(1)->SetName(QStringLiteral("one\ntwo\nthree"));
    ASSERT_TRUE(test::Settle());
    EXPECT_GT(m_host->RowView(1)->height(), before);
    // The helper also checks that row 2 now starts right below the taller row 1.
    EXPECT_EQ(RowsWithViews(), (std::vector<int>{0, 1, 2}));
}

TEST_F(VirtualItemsHostTest, MakesNothingWhileHidden)
{
    Fill(50);
    m_host->SetModel(&m_model);
    ASSERT_TRUE(test::Settle());
    // The model is set but the page has not been shown, so the factory must not have run even once
    // events are settled.
    EXPECT_EQ(m_made, 0);
    m_page.show();
    ASSERT_TRUE(test::Settle());
    EXPECT_GT(m_made, 0);
}

TEST_F(VirtualItemsHostTest, TheRowWithTheFocusKeepsItsViewAndTheScrollStaysWhereTheReaderPutIt)
{
    Fill(200);
    m_host->SetModel(&m_model);
    m_page.show();
    // A widget has the keyboard focus only while its window is active, so the test waits for that
    // before setting it.
    m_page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_page));
    ASSERT_TRUE(test::Settle());
    QWidget* const focused = m_host->RowView(1);
    ASSERT_TRUE(focused);
    focused->setFocus();
    ASSERT_TRUE(focused->hasFocus());

    for (const int value : {300, 600, 900, 1200})
        ScrollTo(value);
    // Row 1 is far above the viewport by now. Keeping its view for the focus must not pull the
    // page back up to it.
    EXPECT_EQ(m_page.verticalScrollBar()->value(), 1200);
    EXPECT_EQ(m_host->RowView(1), focused);
    EXPECT_TRUE(focused->hasFocus());
    EXPECT_EQ(m_host->RowView(0), nullptr) << "the rows around it have gone";
}

TEST_F(VirtualItemsHostTest, TabGoesThroughTheRowsTopToBottomAfterTheirViewsCameBackFromThePool)
{
    Fill(200);
    m_host->SetModel(&m_model);
    m_page.show();
    ASSERT_TRUE(test::Settle());
    // Going down and back up gives views to other rows than they were made for, so the order in
    // which they were created no longer matches the order of the rows.
    for (const int value : {400, 900, 1400, 900, 400, 0})
        ScrollTo(value);

    const std::vector<int> rows = RowsWithViews();
    ASSERT_GT(rows.size(), 2U);
    QWidget* widget = m_host->RowView(rows.front());
    for (size_t i = 1; i < rows.size(); ++i) {
        // Steps over widgets that Tab would not stop at, such as hidden ones, so the next stop
        // must be the view of the next row down.
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible());
        EXPECT_EQ(widget, m_host->RowView(rows[i])) << rows[i];
    }
}

} // namespace
} // namespace velmor
