#pragma once

#include "App/Ui/ObjectListModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractScrollArea;

namespace velmor {

// Shows a long list of rows inside an enclosing scroll area, with row views only for the
// rows in or near its viewport. The host is as tall as all rows together (each row as
// tall as its view was when it last showed, the first row's height until then) and
// places the views itself, top to bottom, as a vertical layout without spacing would.
//
// A view that leaves the viewport goes back to a pool and shows another row later: its
// data context becomes that row, and the host names it "<rowName>:<row>" and shows it.
// Factories should therefore keep no state of a row outside the view's bindings, and
// a row view never hides itself. A view stays with its row while the row stays near the
// viewport, also across resets in which the row object stays in the list.
//
// Without an enclosing scroll area every row has a view. While the host is hidden it
// makes and moves nothing.
class VirtualItemsHost final : public QWidget
{
    Q_OBJECT

public:
    // Makes a row view; the host gives it its data context (`row`, or any row later), so
    // the factory's bindings should be declared on the view it returns.
    using RowFactory = std::function<QWidget*(QObject* row)>;

    VirtualItemsHost(QString rowName, RowFactory factory, QWidget* parent = nullptr);
    ~VirtualItemsHost() override;

    ObjectListModel* Model() const { return m_model; }
    // Null shows nothing.
    void SetModel(ObjectListModel* model);

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // The view that shows `row` now, or null while the row is away from the viewport.
    QWidget* RowView(int row) const { return m_rows.at(static_cast<size_t>(row)).View; }
    // Where `row` starts in the host, from the heights known so far; scrolling there
    // gives the row its view.
    int RowTop(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    struct Row
    {
        QPointer<QObject> Object;
        QWidget* View = nullptr;
        // The height its view had when it last showed; -1 before it ever showed.
        int Height = -1;
    };

    void OnModelReset();
    void OnModelDestroyed();

    // Gives the rows near the viewport their views and places them.
    void Arrange();
    // One pass of Arrange; true when a row's height changed, so that the rows near the
    // viewport may be others.
    bool ArrangeOnce();
    // The part of the host, in its own coordinates, whose rows have views.
    QRect NearArea() const;
    void FindScrollArea();
    int HeightOf(const Row& row) const;
    int Measure(QWidget* view);
    QWidget* TakeView(int row);
    void Retire(Row& row);
    void ChainFocus() const;
    // Changes the host's size hint to that of all rows, when it differs.
    void UpdateTotal();

    QString m_rowName;
    RowFactory m_factory;
    QPointer<ObjectListModel> m_model;
    std::vector<Row> m_rows;
    std::vector<QWidget*> m_pool;
    QPointer<QAbstractScrollArea> m_scrollArea;
    std::vector<QPointer<QWidget>> m_watched;
    // The height of a row that never showed, the first row's once it has.
    int m_estimate = -1;
    // All rows together; the width is the widest row's.
    QSize m_hint{0, 0};
    int m_hintWidth = 0;
    int m_minimumWidth = 0;
    int m_measuredWidth = -1;
    bool m_heightForWidth = false;
    bool m_focusChainStale = false;
    bool m_arranging = false;
    bool m_arrangeAgain = false;
};

} // namespace velmor
