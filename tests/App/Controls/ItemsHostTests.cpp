/*
 * Checks that a host widget keeps one view per row of an object list model while rows are
 * inserted, moved, removed or reset, and when the model itself is deleted or replaced. The
 * fixture's factory makes a label bound to the row's Name and counts its calls in m_made, so a
 * test can tell a view that was kept from one that was built again. Texts are read by the labels'
 * laid-out positions, while Views() gives widget identities in row order.
 */
#include "KitDemoChild.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/ItemsHost.h"
#include "App/Ui/ObjectListModel.h"
#include "common/settle/Settle.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace velmor {
namespace {

using test::KitDemoChild;

class ItemsHostTest : public testing::Test
{
protected:
    // The factory must not run while m_host is being constructed: m_made is declared after it and
    // gets its 0 only later.
    ItemsHostTest()
        : m_host([this](QObject*) {
            ++m_made;
            auto* label = new QLabel;
            BindText(label, label, QStringLiteral("Name"));
            return label;
        })
    {
        m_host.resize(200, 300);
        m_host.show();
    }

    KitDemoChild* Add(const char* name)
    {
        auto* row = new KitDemoChild(QString::fromLatin1(name));
        m_model.Append(row);
        return row;
    }

    std::vector<QWidget*> Views() const
    {
        std::vector<QWidget*> views;
        for (int i = 0; i < m_host.RowCount(); ++i)
            views.push_back(m_host.RowView(i));
        return views;
    }

    // The row texts in the order the layout places them, top to bottom.
    QStringList ShownTopToBottom()
    {
        // A pending layout would leave the old y positions in place, and the sort below depends on
        // them.
        m_host.layout()->activate();
        std::vector<QLabel*> labels;
        for (QLabel* label : m_host.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (label->isVisibleTo(&m_host))
                labels.push_back(label);
        }
        std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
        QStringList texts;
        for (QLabel* label : labels)
            texts.append(label->text());
        return texts;
    }

    ObjectListModel m_model;
    ItemsHost m_host;
    int m_made = 0;
};

TEST_F(ItemsHostTest, FollowsInsertsRemovesAndMovesOfTheRows)
{
    m_host.SetModel(&m_model);
    Add("a");
    Add("b");
    m_model.Insert(1, new KitDemoChild(QStringLiteral("x")));
    EXPECT_EQ(ShownTopToBottom(), (QStringList{"a", "x", "b"}));
    m_model.Move(0, 2);
    EXPECT_EQ(ShownTopToBottom(), (QStringList{"x", "b", "a"}));
    // A QPointer turns null when its widget is destroyed, so this proves deletion and not just
    // removal from the layout.
    QPointer<QWidget> removed = m_host.RowView(1);
    m_model.RemoveAt(1);
    ASSERT_TRUE(test::Settle());
    EXPECT_FALSE(removed);
    EXPECT_EQ(ShownTopToBottom(), (QStringList{"x", "a"}));
    static_cast<KitDemoChild*>(m_model.At(1))->SetName(QStringLiteral("renamed"));
    EXPECT_EQ(ShownTopToBottom(), (QStringList{"x", "renamed"}));
    // One call each for a, b and x: the move and the rename built nothing.
    EXPECT_EQ(m_made, 3);
}

TEST_F(ItemsHostTest, AResetKeepsTheViewOfEveryRowThatStays)
{
    KitDemoChild* a = Add("a");
    KitDemoChild* b = Add("b");
    KitDemoChild* c = Add("c");
    m_host.SetModel(&m_model);
    const std::vector<QWidget*> before = Views();

    m_model.Reset(m_model.Rows());
    EXPECT_EQ(Views(), before);
    EXPECT_EQ(m_made, 3);

    auto* d = new KitDemoChild(QStringLiteral("d"));
    QPointer<QWidget> dropped = before[1];
    // The view of c goes from index 2 to 0 and that of a from 0 to 2; only d needs a new one,
    // which makes 3 + 1 = 4 calls.
    m_model.Reset({c, d, a});
    ASSERT_TRUE(test::Settle());
    const std::vector<QWidget*> after = Views();
    EXPECT_EQ(after[0], before[2]);
    EXPECT_EQ(after[2], before[0]);
    EXPECT_EQ(m_made, 4);
    EXPECT_FALSE(dropped) << "the view of a dropped row is deleted";
    EXPECT_EQ(ShownTopToBottom(), (QStringList{"c", "d", "a"}));
    (void)b;
}

TEST_F(ItemsHostTest, ADeletedOrReplacedModelTakesItsViewsAlong)
{
    auto* model = new ObjectListModel;
    model->Append(new KitDemoChild(QStringLiteral("a")));
    m_host.SetModel(model);
    EXPECT_EQ(m_host.RowCount(), 1);
    delete model;
    // Checked without settling first: the rows must be gone as soon as the model is.
    EXPECT_EQ(m_host.RowCount(), 0);
    EXPECT_EQ(m_host.Model(), nullptr);
    Add("b");
    m_host.SetModel(&m_model);
    EXPECT_EQ(ShownTopToBottom(), QStringList{"b"});
    m_host.SetModel(nullptr);
    ASSERT_TRUE(test::Settle());
    EXPECT_EQ(ShownTopToBottom(), QStringList{});
}

} // namespace
} // namespace velmor
