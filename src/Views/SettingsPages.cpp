/*
 * Fills the General and Accounts slots of the settings view with cards whose controls are bound by
 * path to a data context. A build function creates the widgets, binds them and appends them to the
 * layout the slot already has, so that layout must exist before the call. After building, values
 * travel through the bindings and the small functions handed to them. The controls of a page bind
 * to the view, while an account card binds to itself, so the same paths resolve against a
 * different account in each card. Text that should not be written while half typed goes through
 * the editing-finished binding.
 */
#include "Views/SettingsPages.h"

#include "Views/SettingsPageParts.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/ItemsHost.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/SettingsCard.h"
#include "App/Controls/Widgets/NullableSpinBox.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/ViewModels/RefreshOption.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace velmor {

namespace {

// A whole-number box bound both ways to an optional number of the model.
NullableSpinBox* NumberBox(QObject* view, const QString& path, int minimum, int maximum, int step, bool grouped, int width,
                           const QString& accessibleName, QWidget* parent)
{
    auto* box = new NullableSpinBox(parent);
    // Range, step and grouping are in place before the binding is made, so whatever value the
    // binding delivers meets a box that is already set up.
    box->SetRange(minimum, maximum);
    box->SetSingleStep(step);
    box->SetGroupSeparatorShown(grouped);
    box->setFixedWidth(width);
    box->setAccessibleName(accessibleName);
    BindTwoWay(
        view, path,
        [box](const QVariant& value) {
            // The model holds decimals; the box shows whole numbers.
            bool ok = false;
            // The conversion reports through ok whether the value is a number at all; without it,
            // text that cannot be read would pass for a real 0.
            const double number = value.toDouble(&ok);
            // Missing, null and non-numeric values leave the box empty rather than showing 0. A
            // number loses its fraction towards zero: 12.7 shows as 12, not 13.
            box->SetValue(value.isValid() && !value.isNull() && ok ? std::optional<int>(static_cast<int>(std::trunc(number))) : std::nullopt);
        },
        box, &NullableSpinBox::ValueChanged);
    return box;
}

// A box and its unit to its right.
QWidget* WithUnit(QWidget* box, const QString& unit, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The box was created as a child of the card. It moves under the row, so the row owns both the
    // box and its unit and the card receives them as one content widget.
    box->setParent(row);
    layout->addWidget(box);
    layout->addWidget(new QLabel(unit, row), 0, Qt::AlignVCenter);
    return row;
}

} // namespace

void RegisterSettingsPageTypes()
{
    // The static initializer runs on the first call and is skipped by later ones, so opening
    // another settings view does not register the converter again, which Qt would refuse with a
    // warning. Once it is registered, QVariant::toString on a RefreshOption goes through
    // RefreshOption::ToString.
    static const bool registered = QMetaType::registerConverter<RefreshOption, QString>(&RefreshOption::ToString);
    Q_UNUSED(registered);
}

PathBinding* BindTextOnEditingFinished(QObject* view, QLineEdit* edit, const QString& path)
{
    // Model to box: the text is set only when it differs. QLineEdit::setText moves the cursor to
    // the end and drops the selection and undo history, so a value equal to what is already shown
    // must not reach it.
    PathBinding* binding = Bind(view, path, [edit](const QVariant& value) {
        if (edit->text() != value.toString())
            edit->setText(value.toString());
    });
    // Box to model: the binding is the context object of the connection, so the connection ends
    // with the binding and the lambda never writes through a deleted one. QLineEdit emits
    // editingFinished on Enter and on losing focus.
    QObject::connect(edit, &QLineEdit::editingFinished, binding, [binding, edit] { binding->Write(edit->text()); });
    return binding;
}

// Cards appear in the order they are added to the slot's layout. The controls find their values by
// path in the view's data context, and the object names set here identify them to style sheets and
// to findChild.
void BuildGeneralPage(QObject* view, QWidget* slot)
{
    QLayout* page = slot->layout();

    SettingsCard* refresh = SettingsPageCard(slot, QStringLiteral("Icon.Refresh"), QStringLiteral("Refresh inbox"),
                                             QStringLiteral("Webhooks are not used: Velmor polls each account"));
    QComboBox* refreshBox = SettingsChoiceBox(view, QStringLiteral("RefreshOptions"), QStringLiteral("RefreshIndex"),
                                              QStringLiteral("Refresh inbox"), 170, refresh);
    refreshBox->setObjectName(QStringLiteral("RefreshBox"));
    refresh->SetContent(refreshBox);
    page->addWidget(refresh);

    page->addWidget(SettingsSectionHeading(QStringLiteral("Large files"), slot));

    SettingsCard* bytes = SettingsPageCard(slot, QStringLiteral("Icon.File"), QStringLiteral("Wait before loading files larger than"),
                                           QStringLiteral("Their diff loads when you ask for it"));
    // Accepts 1 to 4096. The unit stands in a separate label beside the box, so the accessible
    // name has to say what the number counts.
    NullableSpinBox* megabytes = NumberBox(view, QStringLiteral("LargeFileMegabytes"), 1, 4096, 5, false, 130, QStringLiteral("Megabytes"), bytes);
    megabytes->setObjectName(QStringLiteral("MegabytesBox"));
    bytes->SetContent(WithUnit(megabytes, QStringLiteral("MB"), bytes));
    page->addWidget(bytes);

    SettingsCard* lines = SettingsPageCard(slot, QStringLiteral("Icon.File"), QStringLiteral("Wait before loading files longer than"),
                                           QStringLiteral("Counted on either side of the diff"));
    // The limit reaches 10,000,000, so this box shows group separators and is wider than the
    // megabytes box, 160 against 130.
    NullableSpinBox* lineBox = NumberBox(view, QStringLiteral("LargeFileLines"), 1000, 10'000'000, 50'000, true, 160, QStringLiteral("Lines"), lines);
    lineBox->setObjectName(QStringLiteral("LinesBox"));
    lines->SetContent(WithUnit(lineBox, QStringLiteral("lines"), lines));
    page->addWidget(lines);
}

void BuildAccountsPage(QObject* view, QWidget* slot)
{
    QLayout* page = slot->layout();

    // The factory ignores the object it is given: a card does not need its account at
    // construction, because its bindings follow the data context of the card itself.
    auto* accounts = new ItemsHost([](QObject*) { return new AccountCard(); }, ItemsHost::Arrangement::Vertical, slot);
    accounts->setObjectName(QStringLiteral("AccountList"));
    BindItems(view, accounts, QStringLiteral("Accounts"));
    page->addWidget(accounts);

    SettingsCard* add = SettingsPageCard(slot, QStringLiteral("Icon.Plus"), QStringLiteral("Add an account"),
                                         QStringLiteral("An Azure DevOps organization or project, or a GitHub owner or repository, by its URL."));
    auto* addRow = new QWidget(add);
    auto* addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->setSpacing(8);
    auto* address = new QLineEdit(addRow);
    address->setObjectName(QStringLiteral("NewAccountBox"));
    address->setFixedWidth(300);
    address->setPlaceholderText(QStringLiteral("https://github.com/example-org"));
    address->setAccessibleName(QStringLiteral("Account URL"));
    BindText(view, address, QStringLiteral("NewAccountUrl"));
    auto* addButton = new QPushButton(QStringLiteral("Add account"), addRow);
    addButton->setObjectName(QStringLiteral("AddAccountButton"));
    SetStyleClass(addButton, QStringLiteral("primary"), true);
    BindCommand(view, addButton, QStringLiteral("AddAccountCommand"));
    // Enter goes through the button rather than straight to the command. QPushButton::click does
    // nothing while the button is disabled, so the keyboard cannot run the command when the mouse
    // could not.
    QObject::connect(address, &QLineEdit::returnPressed, addButton, &QPushButton::click);
    addLayout->addWidget(address);
    addLayout->addWidget(addButton);
    add->SetContent(addRow);
    page->addWidget(add);

    InfoBar* error = SettingsErrorBar(view, QStringLiteral("AccountError"), QStringLiteral("Accounts"), slot);
    error->setObjectName(QStringLiteral("AccountErrorBar"));
    page->addWidget(error);

    SettingsCard* hosts = SettingsPageCard(slot, QStringLiteral("Icon.Git"), QStringLiteral("GitHub Enterprise Server"),
                                           QStringLiteral("Hosts of your GitHub Enterprise Server, so Velmor recognises their pull requests and accounts"));
    auto* hostsBox = new QLineEdit(hosts);
    hostsBox->setObjectName(QStringLiteral("GitHubEnterpriseHostsBox"));
    hostsBox->setFixedWidth(300);
    hostsBox->setPlaceholderText(QStringLiteral("github.example.com"));
    hostsBox->setAccessibleName(QStringLiteral("GitHub Enterprise Server hosts"));
    // The host text reaches the model when editing ends, so a partly typed host name is not taken
    // for a host. The new-account box above uses the plain text binding instead.
    BindTextOnEditingFinished(view, hostsBox, QStringLiteral("GitHubEnterpriseHostsText"));
    hosts->SetContent(hostsBox);
    page->addWidget(hosts);

    auto* note = new QLabel(
        QStringLiteral("Signing out forgets the account's credentials in Git Credential Manager and the Microsoft sign-in cache. "
                       "One sign-in serves every Azure DevOps organization, and every GitHub owner, so it ends for all of them. "
                       "A GitHub CLI sign-in stays: gh auth logout ends it."),
        slot);
    note->setObjectName(QStringLiteral("SignOutNote"));
    note->setWordWrap(true);
    SetStyleClass(note, QStringLiteral("caption"), true);
    page->addWidget(note);
}

// Every binding in this constructor names the card itself as its view, so the paths resolve
// against the card's own data context. The outer layout carries only the gap below; the visible
// frame is a child inside it, which keeps that gap outside the border.
AccountCard::AccountCard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AccountCard"));
    // 4 below each card.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 4);
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("AccountCardFrame"));
    SetStyleClass(card, QStringLiteral("card"), true);
    outer->addWidget(card);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    // One row of four columns: badge, texts, progress, button. Column 1 alone stretches, so the
    // button stays at the right edge whatever the length of the title.
    auto* top = new QGridLayout();
    top->setContentsMargins(16, 16, 16, 16);
    top->setHorizontalSpacing(16);
    auto* badge = new QFrame(card);
    badge->setObjectName(QStringLiteral("Badge"));
    badge->setFixedSize(32, 32);
    SetStyleClass(badge, QStringLiteral("badge"), true);
    auto* badgeText = new QLabel(badge);
    badgeText->setObjectName(QStringLiteral("BadgeText"));
    badgeText->setAlignment(Qt::AlignCenter);
    auto* badgeLayout = new QVBoxLayout(badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->addWidget(badgeText);
    BindText(this, badgeText, QStringLiteral("Badge"));
    // The extra class selects the badge's second background in the settings view's style sheet:
    // #1F6FD1 with it, #3A3A40 without.
    BindClass(this, badge, QStringLiteral("IsAzureDevOps"), QStringLiteral("ado"));

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = new QLabel(card);
    title->setObjectName(QStringLiteral("AccountTitle"));
    auto* description = new QLabel(card);
    description->setObjectName(QStringLiteral("AccountDescription"));
    description->setWordWrap(true);
    SetStyleClass(description, QStringLiteral("caption"), true);
    // Equal stretches above and below keep the two lines together in the middle when the row is
    // taller than they are.
    texts->addStretch(1);
    texts->addWidget(title);
    texts->addWidget(description);
    texts->addStretch(1);
    BindText(this, title, QStringLiteral("Title"));
    BindText(this, description, QStringLiteral("Description"));

    auto* progress = new QProgressBar(card);
    progress->setObjectName(QStringLiteral("SignOutProgress"));
    // A range of 0 to 0 turns QProgressBar into a busy indicator, since sign-out has no measurable
    // progress here.
    progress->setRange(0, 0);
    progress->setFixedWidth(60);
    progress->setTextVisible(false);
    // Hiding the bar lets the grid give its column's width back to the texts; a value that does
    // not convert to true counts as not signing out.
    Bind(this, QStringLiteral("IsSigningOut"), [progress](const QVariant& value) { progress->setVisible(value.toBool()); }, false);
    auto* signOut = new QPushButton(QStringLiteral("Sign out"), card);
    signOut->setObjectName(QStringLiteral("SignOutButton"));
    BindCommand(this, signOut, QStringLiteral("SignOutCommand"));

    top->addWidget(badge, 0, 0, Qt::AlignVCenter);
    top->addLayout(texts, 0, 1);
    top->addWidget(progress, 0, 2, Qt::AlignVCenter);
    top->addWidget(signOut, 0, 3, Qt::AlignVCenter);
    top->setColumnStretch(1, 1);
    rows->addLayout(top);

    auto* projectsRow = new QFrame(card);
    projectsRow->setObjectName(QStringLiteral("ProjectsRow"));
    auto* bottom = new QGridLayout(projectsRow);
    // The left margin lines the label up with the account's title above: 16 margin + 32 badge + 16
    // spacing = 64. Changing any of those three means changing this one.
    bottom->setContentsMargins(64, 10, 16, 10);
    bottom->setHorizontalSpacing(16);
    auto* projectsLabel = new QLabel(QStringLiteral("Projects shown in the inbox"), projectsRow);
    auto* projects = new QLineEdit(projectsRow);
    projects->setObjectName(QStringLiteral("ProjectsBox"));
    projects->setFixedWidth(280);
    projects->setPlaceholderText(QStringLiteral("Platform, Mobile"));
    projects->setAccessibleName(QStringLiteral("Projects"));
    // The project list is written as a whole when editing ends, not name by name while it is being
    // typed.
    BindTextOnEditingFinished(this, projects, QStringLiteral("ProjectsText"));
    bottom->addWidget(projectsLabel, 0, 0, Qt::AlignVCenter);
    bottom->addWidget(projects, 0, 1);
    bottom->setColumnStretch(0, 1);
    rows->addWidget(projectsRow);
}

} // namespace velmor
