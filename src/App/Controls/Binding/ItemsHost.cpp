/*
 * Keeps m_rows, the layout and the model's top-level rows in the same order, with one view per
 * row. SetModel connects the model's signals and fills the host through OnModelReset. From then on
 * inserts, removes and moves are applied as they come, and their row numbers fit only while m_rows
 * is in step with the model. Views come in through MakeView and leave through Retire, which set
 * and clear their data context.
 */
#include "App/Controls/Binding/ItemsHost.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Widgets/FlowLayout.h"
#include "App/Ui/ObjectListModel.h"

#include <QBoxLayout>
#include <QHash>

namespace velmor {

ItemsHost::ItemsHost(RowFactory factory, Arrangement arrangement, QWidget* parent)
    : QWidget(parent)
    , m_factory(std::move(factory))
{
    QLayout* layout = nullptr;
    switch (arrangement) {
    case Arrangement::Vertical:
        layout = new QVBoxLayout(this);
        break;
    case Arrangement::Horizontal:
        layout = new QHBoxLayout(this);
        break;
    case Arrangement::Wrap:
        layout = new FlowLayout(this);
        break;
    }
    layout->setContentsMargins(0, 0, 0, 0);
}

ItemsHost::~ItemsHost() = default;

void ItemsHost::SetModel(ObjectListModel* model)
{
    if (model == m_model && model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &ItemsHost::OnRowsInserted);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ItemsHost::OnRowsRemoved);
        connect(model, &QAbstractItemModel::rowsMoved, this, &ItemsHost::OnRowsMoved);
        connect(model, &QAbstractItemModel::modelReset, this, &ItemsHost::OnModelReset);
        connect(model, &QObject::destroyed, this, &ItemsHost::OnModelDestroyed);
    }
    OnModelReset();
}

void ItemsHost::OnRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    // Ascending, so that each row number is valid in m_rows and the layout when its turn comes.
    for (int row = first; row <= last; ++row) {
        QObject* object = m_model->At(row);
        QWidget* view = MakeView(object);
        m_rows.insert(m_rows.begin() + row, Row{object, view});
        InsertIntoLayout(row, view);
    }
}

void ItemsHost::OnRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    // From the back, so that erasing one row does not shift the numbers of those still to go.
    for (int row = last; row >= first; --row) {
        QWidget* view = m_rows[static_cast<size_t>(row)].View;
        m_rows.erase(m_rows.begin() + row);
        Retire(view);
    }
}

void ItemsHost::OnRowsMoved(const QModelIndex& parent, int first, int last, const QModelIndex& destination, int row)
{
    if (parent.isValid() || destination.isValid())
        return;
    // Qt names the row the moved block goes before, counted before the move.
    std::vector<Row> moved(m_rows.begin() + first, m_rows.begin() + last + 1);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
    // In A B C D, moving rows 0 to 1 before row 4 leaves C D after the erase, so the target is 4 -
    // 2 = 2 and the result C D A B. A move upwards needs no correction.
    const int target = row > last ? row - (last - first + 1) : row;
    m_rows.insert(m_rows.begin() + target, moved.begin(), moved.end());
    RebuildLayout();
}

void ItemsHost::OnModelReset()
{
    QHash<QObject*, QWidget*> reusable;
    reusable.reserve(static_cast<qsizetype>(m_rows.size()));
    for (const Row& row : m_rows) {
        // Object is a QPointer, so a deleted row is null here, and a new object at its old address
        // does not inherit its view.
        if (row.Object)
            reusable.insert(row.Object, row.View);
        else
            Retire(row.View);
    }
    std::vector<Row> rows;
    if (m_model) {
        rows.reserve(m_model->Rows().size());
        for (QObject* object : m_model->Rows()) {
            QWidget* view = reusable.take(object);
            rows.push_back(Row{object, view ? view : MakeView(object)});
        }
    }
    for (QWidget* view : std::as_const(reusable))
        Retire(view);
    m_rows = std::move(rows);
    RebuildLayout();
}

void ItemsHost::OnModelDestroyed()
{
    // Cleared first, so that OnModelReset does not read the rows of the dying model and ends with
    // an empty list.
    m_model = nullptr;
    OnModelReset();
}

QWidget* ItemsHost::MakeView(QObject* row)
{
    QWidget* view = m_factory(row);
    view->setParent(this);
    SetDataContext(view, row);
    return view;
}

void ItemsHost::Retire(QWidget* view)
{
    // The row may be going too; the view is deleted later, as the removal may come from
    // one of its own buttons.
    SetDataContext(view, nullptr);
    layout()->removeWidget(view);
    // Deletion waits for the event loop, so the view is hidden now.
    view->hide();
    view->deleteLater();
}

void ItemsHost::InsertIntoLayout(int index, QWidget* view)
{
    // The constructor makes either a box layout or a FlowLayout, which the static_cast below
    // relies on.
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->insertWidget(index, view);
    else
        static_cast<FlowLayout*>(layout())->InsertWidget(index, view);
    // A view that its bindings have already shown or hidden explicitly keeps that state; others
    // need show(), as setParent() hides a widget.
    if (!view->testAttribute(Qt::WA_WState_ExplicitShowHide))
        view->show();
}

void ItemsHost::RebuildLayout()
{
    QLayout* host = layout();
    // Deleting a layout item leaves its widget alive. The loop ends when the empty layout is asked
    // for item -1 and returns null.
    while (QLayoutItem* item = host->takeAt(host->count() - 1))
        delete item;
    for (const Row& row : m_rows) {
        host->addWidget(row.View);
        if (!row.View->testAttribute(Qt::WA_WState_ExplicitShowHide))
            row.View->show();
    }
}

} // namespace velmor
