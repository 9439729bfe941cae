/*
 * Checks a list model of QObject rows: how it announces changes, which rows it owns, and how rows
 * pass from one model to another. The table cases fill a model with a, b and c, apply one change
 * while Qt's model tester listens, then compare the names left. The ownership tests watch rows
 * through QPointer, which turns null when its object is deleted. They call Settle before looking,
 * because a dropped row is deleted by the event loop and not on the spot.
 */
#include "App/Ui/ObjectListModel.h"
#include "common/settle/Settle.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace velmor {
namespace {

// The row has no parent yet; an owning model becomes its parent when it takes the row in.
QObject* NamedRow(const char* name)
{
    auto* row = new QObject;
    row->setObjectName(QString::fromLatin1(name));
    return row;
}

// Reads through index() and data() with the default display role, as a view would, so it also
// checks that this role yields the row's object name.
QStringList Names(const ObjectListModel& model)
{
    QStringList names;
    for (int i = 0; i < model.rowCount(); ++i)
        names.append(model.data(model.index(i, 0)).toString());
    return names;
}

// Fails the test for every complaint of Qt's model tester.
class ModelTesterWarnings
{
public:
    // Qt hands back the handler it replaces, which is kept both for forwarding unrelated messages
    // and for putting it back at the end.
    ModelTesterWarnings() { s_previous = qInstallMessageHandler(&Handle); }
    ~ModelTesterWarnings() { qInstallMessageHandler(s_previous); }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // The category can be null, so it is tested before the prefix is compared.
        if (context.category && QByteArrayView(context.category).startsWith("qt.modeltest"))
            ADD_FAILURE() << message.toStdString();
        else
            s_previous(type, context, message);
    }
    // Static because Qt takes a plain function pointer with no room for an object. Keep one
    // instance alive at a time: a second would store Handle as its own predecessor and forward to
    // itself without end.
    static inline QtMessageHandler s_previous = nullptr;
};

struct ListCase
{
    const char* Name;
    std::function<void(ObjectListModel&)> Change;
    QStringList Rows;
};

class ObjectListModelTest : public testing::TestWithParam<ListCase>
{
};

TEST_P(ObjectListModelTest, ChangesKeepQtsModelContract)
{
    // Declared first so that it is destroyed last and still catches complaints made while the
    // tester and the model go away.
    ModelTesterWarnings warnings;
    ObjectListModel model;
    // Warning mode logs a broken rule instead of aborting, which lets the handler above turn it
    // into a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    for (const char* name : {"a", "b", "c"})
        model.Append(NamedRow(name));
    GetParam().Change(model);
    EXPECT_EQ(Names(model), GetParam().Rows);
    EXPECT_EQ(model.Count(), GetParam().Rows.size());
}

// The second argument of Move is the row where the item ends up: Move(0, 2) turns a, b, c into b,
// c, a. Qt's own beginMoveRows would call that destination 3, so the downward cases guard the
// conversion. The reset case mixes two rows the model already holds with a new one and leaves b
// out.
INSTANTIATE_TEST_SUITE_P(
    ObjectListModel, ObjectListModelTest,
    testing::Values(ListCase{"append", [](ObjectListModel&) {}, {"a", "b", "c"}},
                    ListCase{"insert_in_the_middle", [](ObjectListModel& m) { m.Insert(1, NamedRow("x")); }, {"a", "x", "b", "c"}},
                    ListCase{"remove_the_first", [](ObjectListModel& m) { m.RemoveAt(0); }, {"b", "c"}},
                    ListCase{"move_down", [](ObjectListModel& m) { m.Move(0, 2); }, {"b", "c", "a"}},
                    ListCase{"move_up", [](ObjectListModel& m) { m.Move(2, 0); }, {"c", "a", "b"}},
                    ListCase{"move_to_the_next_row", [](ObjectListModel& m) { m.Move(1, 2); }, {"a", "c", "b"}},
                    ListCase{"reset_reordered_with_a_new_row",
                             [](ObjectListModel& m) { m.Reset({m.At(2), NamedRow("y"), m.At(0)}); },
                             {"c", "y", "a"}},
                    ListCase{"clear", [](ObjectListModel& m) { m.Clear(); }, {}}),
    [](const testing::TestParamInfo<ListCase>& info) { return info.param.Name; });

TEST(ObjectListModel, OwnsItsRowsAndDropsOnlyThoseItLetsGo)
{
    ObjectListModel model;
    QPointer<QObject> a = NamedRow("a");
    QPointer<QObject> b = NamedRow("b");
    QPointer<QObject> c = NamedRow("c");
    model.Reset({a, b, c});
    EXPECT_EQ(a->parent(), &model);

    // The spies are attached after the first Reset, so they count the second one alone.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.Reset({c, a});
    EXPECT_EQ(reset.count(), 1) << "cleared and refilled is one reset";
    EXPECT_EQ(removed.count() + inserted.count(), 0);
    EXPECT_TRUE(b) << "a dropped row lives until the event loop runs";
    ASSERT_TRUE(test::Settle());
    EXPECT_FALSE(b);
    EXPECT_TRUE(a);
    EXPECT_TRUE(c);

    // The rows are now c, a, so this drops c and moves a up to row 0.
    model.RemoveAt(0);
    ASSERT_TRUE(test::Settle());
    EXPECT_FALSE(c);
    EXPECT_EQ(model.At(0), a.data());
    EXPECT_EQ(model.data(model.index(0, 0), ObjectListModel::ObjectRole).value<QObject*>(), a.data());
}

TEST(ObjectListModel, AListOfRowsOwnedElsewhereNeitherAdoptsNorDrops)
{
    // Declared before the model, so the rows outlive the list that points at them.
    QObject owner;
    ObjectListModel model(nullptr, RowOwnership::None);
    QPointer<QObject> a = new QObject(&owner);
    QPointer<QObject> b = new QObject(&owner);
    model.Reset({a, b});
    EXPECT_EQ(a->parent(), &owner);
    model.Reset({b});
    model.RemoveAt(0);
    ASSERT_TRUE(test::Settle());
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
}

TEST(ObjectListModel, TakingAllHandsTheRowsOverAlive)
{
    ObjectListModel from;
    ObjectListModel to;
    QPointer<QObject> a = NamedRow("a");
    from.Reset({a});
    QSignalSpy reset(&from, &QAbstractItemModel::modelReset);
    const std::vector<QObject*> taken = from.TakeAll();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(from.Count(), 0);
    to.Reset(taken);
    // Had the first model scheduled the row for deletion, it would be gone after this.
    ASSERT_TRUE(test::Settle());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->parent(), &to);
}

} // namespace
} // namespace velmor
