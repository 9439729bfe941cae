/*
 * Refills existing row objects in place and resets the list only when its length changes.
 */
#include "App/Ui/ValueListModel.h"

namespace velmor {

ValueItem::ValueItem(int index, QVariant value, QObject* parent)
    : ObservableObject(parent)
    , m_index(index)
    , m_value(std::move(value))
{
}

ValueListModel::ValueListModel(QObject* parent)
    : ObjectListModel(parent)
{
}

void ValueListModel::SetValues(const QVariantList& values)
{
    // With 3 rows and 5 values, rows 0 to 2 are refilled, 3 and 4 are made, and one reset follows;
    // with 2 values, the third row is dropped.
    const int kept = std::min(Count(), static_cast<int>(values.size()));
    for (int row = 0; row < kept; ++row)
        Item(row)->SetValue(values[row]);
    if (kept == Count() && kept == values.size())
        return;
    std::vector<QObject*> rows(Rows().begin(), Rows().begin() + kept);
    for (int row = kept; row < values.size(); ++row)
        rows.push_back(new ValueItem(row, values[row]));
    Reset(std::move(rows));
}

} // namespace velmor
