#pragma once

#include <QPointer>
#include <QWidget>

class QGridLayout;

namespace velmor {

class ObjectListModel;

// The setup wizard's first page, "Where you review": the services as cards that behave
// like check boxes, two to a row in columns of equal width, and a bar that asks for a pick
// while none is checked. Bound to the SetupViewModel of its window.
class SetupWherePage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Columns = 2;

    explicit SetupWherePage(QWidget* parent = nullptr);

private:
    // One card per service, in the list's order.
    void ShowServices(ObjectListModel* services);

    QWidget* m_cards;
    QGridLayout* m_grid;
    QPointer<ObjectListModel> m_services;
};

} // namespace velmor
