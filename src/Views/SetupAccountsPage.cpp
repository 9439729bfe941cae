/*
 * Lays out one column of account cards, address boxes and an "added" line, and ties all of it to
 * the page's data context by path. The two cards get nested objects of that context as contexts of
 * their own, while the address boxes stay on the page's context and differ just in the strings of
 * their spec. Whether a part shows is also a binding, so the constructor is the only code here and
 * nothing is refreshed by hand.
 */
#include "Views/SetupAccountsPage.h"

#include "App/Controls/Binding/Bindings.h"
#include "Views/SetupBindings.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/ViewModels/Setup/SetupViewModel.h"
#include "Views/SetupServiceAccountsCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The strings that tell one address box from another. The three paths at the end are looked up
// from the page's data context: the typed text, the command of the button, and the flag that shows
// the whole group.
struct SetupAddressBox
{
    const char* Title;
    const char* BoxName;
    const char* AccessibleName;
    QString Placeholder;
    const char* ButtonName;
    const char* TextPath;
    const char* CommandPath;
    const char* ShownPath;
};

// A titled box where the user types an address and adds it.
QFrame* MakeSetupAddressBox(QWidget* page, const SetupAddressBox& spec)
{
    auto* group = new QFrame(page);
    SetStyleClass(group, QStringLiteral("group"), true);
    auto* title = new QLabel(QString::fromUtf8(spec.Title), group);
    SetStyleClass(title, QStringLiteral("rowTitle"), true);
    auto* box = new QLineEdit(group);
    box->setObjectName(QString::fromUtf8(spec.BoxName));
    box->setAccessibleName(QString::fromUtf8(spec.AccessibleName));
    box->setPlaceholderText(spec.Placeholder);
    auto* add = new QPushButton(QStringLiteral("Add"), group);
    add->setObjectName(QString::fromUtf8(spec.ButtonName));
    // In a dialog a push button is auto-default unless told otherwise, and Enter in a text field
    // could then press it.
    add->setAutoDefault(false);

    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addWidget(box, 1);
    row->addWidget(add);
    auto* stack = new QVBoxLayout(group);
    stack->setContentsMargins(18, 14, 18, 14);
    stack->setSpacing(8);
    stack->addWidget(title);
    stack->addLayout(row);

    // Bound through the page, not the group: the paths start at the page's context, and the group
    // is never given one.
    BindText(page, box, QString::fromUtf8(spec.TextPath));
    BindCommand(page, add, QString::fromUtf8(spec.CommandPath));
    BindShownWhen(page, group, QString::fromUtf8(spec.ShownPath));
    return group;
}

} // namespace

SetupAccountsPage::SetupAccountsPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AccountsStep"));

    auto* azure = new SetupServiceAccountsCard(this);
    azure->setObjectName(QStringLiteral("AzureDevOpsCard"));
    auto* gitHub = new SetupServiceAccountsCard(this);
    gitHub->setObjectName(QStringLiteral("GitHubCard"));
    QFrame* enterprise = MakeSetupAddressBox(this, {"GitHub Enterprise", "EnterpriseUrlBox", "GitHub Enterprise owner URL",
                                               SetupViewModel::EnterpriseExample(), "SetupAddEnterpriseButton", "EnterpriseUrl",
                                               "AddEnterpriseCommand", "GitHubEnterprise.IsChecked"});
    QFrame* server = MakeSetupAddressBox(this, {"Azure DevOps Server", "ServerUrlBox", "Azure DevOps Server collection URL",
                                           SetupViewModel::ServerExample(), "SetupAddServerButton", "ServerUrl", "AddServerCommand",
                                           "AzureDevOpsServer.IsChecked"});
    auto* added = new QLabel(this);
    added->setObjectName(QStringLiteral("AddedServersText"));
    SetStyleClass(added, QStringLiteral("caption"), true);
    // The line repeats server addresses, so markup characters in them must show as typed.
    added->setTextFormat(Qt::PlainText);
    added->setWordWrap(true);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    stack->addWidget(azure);
    stack->addWidget(gitHub);
    stack->addWidget(enterprise);
    stack->addWidget(server);
    stack->addWidget(added);

    BindShownWhen(this, this, QStringLiteral("IsAccounts"));
    // Each card's context follows its member of the page's context, so a replaced object reaches
    // the card without rebuilding it. The card's visibility is bound below from the page with a
    // two-step path, and so doesn't depend on the card's own context.
    Bind(this, QStringLiteral("AzureDevOpsAccounts"), [azure](const QVariant& value) { SetDataContext(azure, ObjectFromVariant(value)); });
    Bind(this, QStringLiteral("GitHubAccounts"), [gitHub](const QVariant& value) { SetDataContext(gitHub, ObjectFromVariant(value)); });
    BindShownWhen(this, azure, QStringLiteral("AzureDevOpsAccounts.IsShown"));
    BindShownWhen(this, gitHub, QStringLiteral("GitHubAccounts.IsShown"));
    Bind(this, QStringLiteral("AddedServers"), [added](const QVariant& value) {
        // Empty text hides the line, or a bare "Added: " would remain; "a, b" shows as "Added: a,
        // b".
        const QString servers = value.toString();
        added->setText(QStringLiteral("Added: %1").arg(servers));
        added->setVisible(!servers.isEmpty());
    });
}

} // namespace velmor
