/*
 * Lays the services out as a grid of cards above an info bar, and shows itself while IsWhere
 * holds. The Services binding passes the list to ShowServices, which makes one card per row and
 * gives it that row as data context, so from then on each card talks to its own item and not to
 * the page.
 */
#include "Views/SetupWherePage.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/PathBinding.h"
#include "App/Controls/InfoBar.h"
#include "App/Ui/ObjectListModel.h"
#include "Views/SetupServiceCard.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace velmor {

SetupWherePage::SetupWherePage(QWidget* parent)
    : QWidget(parent)
    , m_cards(new QWidget(this))
    , m_grid(new QGridLayout(m_cards))
{
    setObjectName(QStringLiteral("WhereStep"));
    m_cards->setObjectName(QStringLiteral("ServiceList"));
    m_cards->setAccessibleName(QStringLiteral("Where you review"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(10);
    // Uniform columns: the same share of the width whatever the cards hold.
    for (int column = 0; column < Columns; ++column)
        m_grid->setColumnStretch(column, 1);

    auto* pick = new InfoBar(this);
    pick->setObjectName(QStringLiteral("PickInfoBar"));
    pick->SetSeverity(InfoBarSeverity::Informational);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    stack->addWidget(m_cards);
    stack->addWidget(pick);

    Bind(this, QStringLiteral("IsWhere"), [this](const QVariant& value) { setVisible(value.toBool()); }, false);
    Bind(this, QStringLiteral("Services"), [this](const QVariant& value) {
        ShowServices(qobject_cast<ObjectListModel*>(ObjectFromVariant(value)));
    });
    Bind(this, QStringLiteral("PickInfoTitle"), [pick](const QVariant& value) { pick->SetTitle(value.toString()); });
    Bind(this, QStringLiteral("PickInfoText"), [pick](const QVariant& value) { pick->SetMessage(value.toString()); });
    // Inverted: the bar shows while nothing is picked.
    Bind(this, QStringLiteral("AnyPicked"), [pick](const QVariant& value) { pick->setVisible(!value.toBool()); }, true);
}

void SetupWherePage::ShowServices(ObjectListModel* services)
{
    // The same list again keeps its cards. A null list goes on to remove them, even if m_services
    // has already become null because the list was destroyed.
    if (services == m_services && services)
        return;
    // findChildren returns a list of its own, so deleting inside the loop does not disturb it.
    // Deleting a card also takes it out of the grid.
    for (SetupServiceCard* card : m_cards->findChildren<SetupServiceCard*>(Qt::FindDirectChildrenOnly)) {
        SetDataContext(card, nullptr);
        delete card;
    }
    m_services = services;
    if (!services)
        return;
    // The service choices are fixed for the wizard's life: the cards are made once.
    int index = 0;
    for (QObject* row : services->Rows()) {
        auto* card = new SetupServiceCard(m_cards);
        SetDataContext(card, row);
        // Fills row by row: with two columns, index 3 lands in row 1, column 1.
        m_grid->addWidget(card, index / Columns, index % Columns);
        ++index;
    }
}

} // namespace velmor
