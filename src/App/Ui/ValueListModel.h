#pragma once

#include "App/Ui/ObjectListModel.h"
#include "App/Ui/ObservableObject.h"

#include <QVariant>
#include <QVariantList>

namespace velmor {

// One row of a ValueListModel: a value (a record in a QVariant) at a fixed place.
class ValueItem final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ Value NOTIFY PropertyChanged)
    Q_PROPERTY(int Index READ Index CONSTANT)

public:
    ValueItem(int index, QVariant value, QObject* parent = nullptr);

    const QVariant& Value() const { return m_value; }
    // Notifies only when the new value differs (records compare by value).
    void SetValue(QVariant value) { SetField(m_value, std::move(value), "Value"); }
    int Index() const { return m_index; }

private:
    int m_index;
    QVariant m_value;
};

// A list of values as row objects, so that an ItemsHost can show records that are not
// objects themselves. Rows keep their places: a new list gives the rows that stay its
// values in order (a row whose value is equal stays quiet), and rows are only added or
// dropped at the end, so the row views that stay are refilled rather than made again.
//
// Signals: nothing when only values change (each row notifies `Value`), else one reset
// after which every row that stayed is the same object.
class ValueListModel final : public ObjectListModel
{
    Q_OBJECT

public:
    explicit ValueListModel(QObject* parent = nullptr);

    void SetValues(const QVariantList& values);

    ValueItem* Item(int row) const { return At<ValueItem>(row); }
};

} // namespace velmor
