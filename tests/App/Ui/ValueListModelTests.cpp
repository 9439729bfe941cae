// Records as row objects that keep their places.
#include "App/Ui/ValueListModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Builds QString values, the type that the comparisons with Value() below expect.
QVariantList Texts(std::initializer_list<const char*> texts)
{
    QVariantList values;
    for (const char* text : texts)
        values.append(QString::fromLatin1(text));
    return values;
}

TEST(ValueListModelTest, RowsKeepTheirPlacesAndOnlyChangedOnesNotify)
{
    ValueListModel model;
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.SetValues(Texts({"a", "b", "c"}));
    ASSERT_EQ(model.Count(), 3);
    EXPECT_EQ(resets.count(), 1);
    // A copy of the pointers, kept to show later that the same row objects survive a change of
    // length.
    const std::vector<QObject*> first = model.Rows();
    EXPECT_EQ(model.Item(2)->Index(), 2);

    QStringList changed;
    // The row number is captured by value, so the log tells which row spoke.
    for (int row = 0; row < 3; ++row)
        QObject::connect(model.Item(row), &ObservableObject::PropertyChanged, [&changed, row] { changed.append(QString::number(row)); });
    // The length stays 3, so values are written into the existing rows: row 1 notifies, rows 0 and
    // 2 hold equal values and stay silent.
    model.SetValues(Texts({"a", "x", "c"}));
    EXPECT_EQ(resets.count(), 1) << "same length: values only";
    EXPECT_EQ(changed, QStringList{QStringLiteral("1")});
    EXPECT_EQ(model.Item(1)->Value(), QVariant(QStringLiteral("x")));

    // A new length does cause a reset, yet the first three objects are reused and one is added.
    model.SetValues(Texts({"a", "x", "c", "d"}));
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(std::vector<QObject*>(model.Rows().begin(), model.Rows().begin() + 3), first) << "the rows that stay are the same objects";
    EXPECT_EQ(model.Item(3)->Index(), 3);

    model.SetValues(Texts({"a"}));
    ASSERT_EQ(model.Count(), 1);
    EXPECT_EQ(model.At(0), first[0]);
}

} // namespace
} // namespace velmor
