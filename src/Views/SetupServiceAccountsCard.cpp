/*
 * Builds a card with a header row and, below it, a list of check boxes, then binds it all to the
 * card's data context. The widgets are created first and the bindings declared last, because the
 * callbacks capture the finished widgets. Which parts show is decided by two members: one for the
 * button, the other for both the connected mark and the list. The check boxes are made by a
 * factory that the items host calls, and each cell binds to its own item rather than to the card.
 */
#include "Views/SetupServiceAccountsCard.h"

#include "App/Controls/Binding/Bindings.h"
#include "Views/SetupBindings.h"
#include "App/Controls/Binding/ItemsHost.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "Views/SetupIcon.h"
#include "Views/SetupLogoTile.h"
#include "Views/SetupResources.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

namespace {

// One found organisation: a check box bound both ways to its choice.
QWidget* MakeAccountChoice(QObject*)
{
    // Made without a parent, as the cell is returned to the host. The bindings below are declared
    // on the cell, so the names are looked up on the account and not on the service.
    auto* cell = new QWidget();
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 16, 0);
    auto* box = new QCheckBox(cell);
    box->setObjectName(QStringLiteral("AccountChoice"));
    layout->addWidget(box);
    // A check box reads "&" as the mark of a shortcut key; an organisation's name is text.
    Bind(cell, QStringLiteral("Name"), [box](const QVariant& value) {
        // "R&D" is set as "R&&D", which the check box shows as "R&D"; unescaped, it would read as
        // "RD" with D as the shortcut.
        box->setText(value.toString().replace(QLatin1Char('&'), QStringLiteral("&&")));
    });
    // Ticking a box writes the choice to the account at once; there is no separate step that
    // collects the boxes later.
    BindTwoWay(cell, QStringLiteral("IsChecked"), [box](const QVariant& value) { box->setChecked(value.toBool()); }, box,
               &QCheckBox::toggled, false);
    return cell;
}

} // namespace

SetupServiceAccountsCard::SetupServiceAccountsCard(QWidget* parent)
    : QFrame(parent)
{
    SetStyleClass(this, QStringLiteral("group"), true);

    auto* tile = new SetupLogoTile(this);
    auto* name = new QLabel(this);
    name->setObjectName(QStringLiteral("ServiceName"));
    SetStyleClass(name, QStringLiteral("rowTitle"), true);
    auto* subtitle = new QLabel(this);
    subtitle->setObjectName(QStringLiteral("ServiceSubtitle"));
    SetStyleClass(subtitle, QStringLiteral("caption"), true);
    subtitle->setWordWrap(true);

    auto* find = new QPushButton(this);
    find->setObjectName(QStringLiteral("FindButton"));
    // Keeps Enter in a dialog from starting the sign-in just because this button has the focus or
    // comes first.
    find->setAutoDefault(false);
    find->setMinimumWidth(110);
    find->setFixedHeight(32);

    auto* connected = new QWidget(this);
    connected->setObjectName(QStringLiteral("ConnectedMark"));
    auto* connectedRow = new QHBoxLayout(connected);
    connectedRow->setContentsMargins(0, 0, 0, 0);
    connectedRow->setSpacing(6);
    auto* check = new SetupIcon(SetupResources::CheckMark(), SetupResources::FreeBrush, 1.6, connected);
    check->setFixedSize(14, 14);
    auto* connectedText = new QLabel(QStringLiteral("Connected"), connected);
    SetStyleClass(connectedText, QStringLiteral("caption"), true);
    connectedRow->addWidget(check, 0, Qt::AlignVCenter);
    connectedRow->addWidget(connectedText, 0, Qt::AlignVCenter);

    auto* header = new QHBoxLayout();
    // The gaps are added by hand, because the button and the connected mark sit side by side at
    // the end of the row and even spacing would also fall between them.
    header->setSpacing(0);
    header->addWidget(tile, 0, Qt::AlignVCenter);
    header->addSpacing(14);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(name);
    texts->addWidget(subtitle);
    // The stretch gives the texts the spare width and pushes the button or the mark to the right
    // edge.
    header->addLayout(texts, 1);
    header->addSpacing(12);
    header->addWidget(find, 0, Qt::AlignVCenter);
    header->addWidget(connected, 0, Qt::AlignVCenter);

    auto* accounts = new QWidget(this);
    accounts->setObjectName(QStringLiteral("FoundAccounts"));
    auto* accountsStack = new QVBoxLayout(accounts);
    accountsStack->setContentsMargins(0, 0, 0, 0);
    accountsStack->setSpacing(6);
    auto* showIn = new QLabel(QStringLiteral("Show in your inbox"), accounts);
    SetStyleClass(showIn, QStringLiteral("caption"), true);
    // The host takes the factory as a plain function pointer, so MakeAccountChoice can use nothing
    // but its argument and the cell's own bindings.
    auto* list = new ItemsHost(&MakeAccountChoice, ItemsHost::Arrangement::Wrap, accounts);
    list->setObjectName(QStringLiteral("AccountList"));
    accountsStack->addWidget(showIn);
    accountsStack->addWidget(list);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(18, 14, 18, 14);
    stack->setSpacing(12);
    stack->addLayout(header);
    stack->addWidget(accounts);

    // The tile's text mark stays off on this card, as only the two logo switches are bound.
    Bind(this, QStringLiteral("ShowsGitHubLogo"), [tile](const QVariant& value) { tile->SetShowsGitHubLogo(value.toBool()); });
    Bind(this, QStringLiteral("ShowsAzureDevOpsLogo"), [tile](const QVariant& value) { tile->SetShowsAzureDevOpsLogo(value.toBool()); });
    BindText(this, name, QStringLiteral("Name"));
    BindText(this, subtitle, QStringLiteral("Subtitle"));
    Bind(this, QStringLiteral("ButtonLabel"), [find](const QVariant& value) { find->setText(value.toString()); });
    BindCommand(this, find, QStringLiteral("FindCommand"));
    // The button has a member of its own instead of the opposite of IsConnected, so a state with
    // neither button nor mark can be expressed.
    BindShownWhen(this, find, QStringLiteral("HasButton"));
    BindShownWhen(this, connected, QStringLiteral("IsConnected"));
    BindShownWhen(this, accounts, QStringLiteral("IsConnected"));
    BindItems(this, list, QStringLiteral("Accounts"));
}

} // namespace velmor
