#pragma once

#include "App/Ui/ObjectListModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace velmor {

// Shows one row view per object of an ObjectListModel, for short lists laid out with
// other content (long lists that scroll are item views over the model instead). Row
// views follow the model's inserts, removes and moves, and on a reset a row object that
// is still in the list keeps its view: views are matched by row identity, never by
// position, so whatever state they hold survives.
class ItemsHost final : public QWidget
{
    Q_OBJECT

public:
    enum class Arrangement
    {
        Vertical,
        Horizontal,
        // Rows placed left to right, wrapping to a new line (FlowLayout).
        Wrap,
    };

    // Makes the view of one row; the host makes the row its data context, so the
    // factory's bindings should be declared on the view it returns.
    using RowFactory = std::function<QWidget*(QObject* row)>;

    explicit ItemsHost(RowFactory factory, Arrangement arrangement = Arrangement::Vertical, QWidget* parent = nullptr);
    ~ItemsHost() override;

    ObjectListModel* Model() const { return m_model; }
    // Null shows nothing.
    void SetModel(ObjectListModel* model);

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    QWidget* RowView(int row) const { return m_rows.at(static_cast<size_t>(row)).View; }

private:
    struct Row
    {
        QPointer<QObject> Object;
        QWidget* View;
    };

    void OnRowsInserted(const QModelIndex& parent, int first, int last);
    void OnRowsRemoved(const QModelIndex& parent, int first, int last);
    void OnRowsMoved(const QModelIndex& parent, int first, int last, const QModelIndex& destination, int row);
    void OnModelReset();
    void OnModelDestroyed();

    QWidget* MakeView(QObject* row);
    void Retire(QWidget* view);
    void InsertIntoLayout(int index, QWidget* view);
    // Puts every view into the layout again in row order.
    void RebuildLayout();

    RowFactory m_factory;
    QPointer<ObjectListModel> m_model;
    std::vector<Row> m_rows;
};

} // namespace velmor
