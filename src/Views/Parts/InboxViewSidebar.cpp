// The inbox page's sidebar: the section entries with their counts, the accounts and the
// settings entry.
#include "Views/Parts/InboxView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/PathBinding.h"
#include "App/Controls/Icon.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Ui/Command.h"
#include "App/ViewModels/InboxTypes.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Review/ProviderAccount.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

namespace {

QLabel* Caption(const QString& name, const QString& text, QMargins margins, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // The format is fixed before the text goes in, because captions also show project names taken
    // from the accounts. With automatic detection, a name that looks like markup would be drawn as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setContentsMargins(margins);
    SetStyleClass(label, QStringLiteral("caption"), true);
    return label;
}

// A sidebar entry: icon and text, 36 high, padded 14, 0, 12, 0.
OneWayToggle* NavEntry(const QString& name, const QString& iconKey, const QString& text, QWidget* parent, QLabel** textLabel)
{
    auto* entry = new OneWayToggle(parent);
    entry->setObjectName(name);
    SetStyleClass(entry, QStringLiteral("inboxNav"), true);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(14, 0, 12, 0);
    row->setSpacing(14);
    auto* icon = new Icon(entry);
    icon->SetDataKey(iconKey);
    icon->SetForegroundKey(QStringLiteral("TextPrimaryBrush"));
    icon->setFixedSize(16, 16);
    // The icon and the label let mouse events through to the toggle below them, so hovering and
    // clicking work the same over the whole entry.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* label = new QLabel(text, entry);
    label->setTextFormat(Qt::PlainText);
    SetStyleClass(label, QStringLiteral("navText"), true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    // The label takes all the spare width, so a badge added to this row later ends up at the right
    // edge. The caller gets the label through textLabel to bind its style to the current section.
    row->addWidget(label, 1, Qt::AlignVCenter);
    *textLabel = label;
    return entry;
}

} // namespace

QWidget* InboxView::BuildSidebar()
{
    auto* sidebar = new QWidget(this);
    sidebar->setObjectName(QStringLiteral("InboxSidebar"));
    sidebar->setFixedWidth(260);
    auto* dock = new QVBoxLayout(sidebar);
    dock->setContentsMargins(6, 4, 6, 4);
    dock->setSpacing(0);

    auto* stack = new QVBoxLayout();
    stack->setSpacing(2);
    // One row for each section entry, in display order. Plain character pointers let the table be
    // constexpr, which QString would not; the loop below converts them. A null Count means that
    // the section has no badge.
    struct Section
    {
        const char* Name;
        const char* Text;
        const char* Flag;
        InboxSection Value;
        const char* Icon;
        const char* Count;
    };
    static constexpr Section sections[] = {
        {"NeedsMyReviewNav", "Needs my review", "IsNeedsMyReview", InboxSection::NeedsMyReview, "Icon.Inbox", "NeedsMyReviewCount"},
        {"WaitingOnAuthorNav", "Waiting on author", "IsWaitingOnAuthor", InboxSection::WaitingOnAuthor, "Icon.Clock", "WaitingOnAuthorCount"},
        {"CreatedByMeNav", "Created by me", "IsCreatedByMe", InboxSection::CreatedByMe, "Icon.Person", "CreatedByMeCount"},
        {"MentionsNav", "Mentions", "IsMentions", InboxSection::Mentions, "Icon.Comment", "MentionsCount"},
        {"RecentlyViewedNav", "Recently viewed", "IsRecentlyViewed", InboxSection::RecentlyViewed, "Icon.Eye", nullptr},
    };
    for (const Section& section : sections) {
        // The accent goes to whichever section stands first in the table, found by comparing
        // addresses. That needs the loop variable to stay a reference: a copy would have its own
        // address and no entry would be accented.
        QWidget* entry = BuildSectionEntry(QString::fromLatin1(section.Name), QString::fromLatin1(section.Text), QString::fromLatin1(section.Flag),
                                           static_cast<int>(section.Value), QString::fromLatin1(section.Icon),
                                           section.Count ? QString::fromLatin1(section.Count) : QString(), &section == &sections[0]);
        stack->addWidget(entry);
    }
    auto* separator = new QFrame(sidebar);
    separator->setObjectName(QStringLiteral("InboxSeparator"));
    separator->setFixedHeight(1);
    auto* separatorHolder = new QVBoxLayout();
    separatorHolder->setContentsMargins(6, 8, 6, 8);
    separatorHolder->addWidget(separator);
    stack->addLayout(separatorHolder);
    QLabel* heading = Caption(QStringLiteral("AccountsHeading"), QStringLiteral("Accounts"), QMargins(14, 6, 14, 6), sidebar);
    stack->addWidget(heading);
    // The list and its layout are made before the Accounts binding below, because ShowAccounts,
    // which that binding calls, fills both.
    m_accountsList = new QWidget(sidebar);
    m_accountsList->setObjectName(QStringLiteral("AccountsList"));
    m_accountsLayout = new QVBoxLayout(m_accountsList);
    m_accountsLayout->setContentsMargins(0, 0, 0, 0);
    m_accountsLayout->setSpacing(0);
    Bind(this, QStringLiteral("Accounts"), [this](const QVariant& value) { ShowAccounts(value.toList()); });
    stack->addWidget(m_accountsList);
    QLabel* none = Caption(QStringLiteral("AccountsEmpty"), QStringLiteral("None yet"), QMargins(14, 4, 14, 4), sidebar);
    // This line follows its own flag. ShowAccounts clears only the accounts layout, so the "None
    // yet" text survives each refill.
    Bind(this, QStringLiteral("HasNoAccounts"), [none](const QVariant& value) { none->setVisible(value.toBool()); }, false);
    stack->addWidget(none);

    dock->addLayout(stack);
    // The stretch takes the height left over, which keeps the settings entry at the bottom however
    // many accounts are listed.
    dock->addStretch(1);
    dock->addWidget(BuildSettingsEntry());
    return sidebar;
}

// Builds one toggle whose checked state and label style both follow the same flag path, so the two
// cannot disagree. A click does not select the section here: it runs ShowSectionCommand with the
// section as parameter, and the flag is what shows the result.
QWidget* InboxView::BuildSectionEntry(const QString& name, const QString& text, const QString& flag, int section, const QString& icon,
                                      const QString& count, bool accent)
{
    QLabel* label = nullptr;
    OneWayToggle* entry = NavEntry(name, icon, text, this, &label);
    BindChecked(this, entry, flag);
    BindClass(this, label, flag, QStringLiteral("current"));
    // The section arrives as an int and is turned back into the enum before it is wrapped, so the
    // command's parameter holds an InboxSection and not a plain number.
    BindCommand(this, entry, QStringLiteral("ShowSectionCommand"), QVariant::fromValue(static_cast<InboxSection>(section)));
    if (!count.isEmpty()) {
        auto* badge = new QLabel(entry);
        badge->setObjectName(QStringLiteral("SectionCount"));
        badge->setAlignment(Qt::AlignCenter);
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        SetStyleClass(badge, QStringLiteral("count"), true);
        SetStyleClass(badge, QStringLiteral("accent"), accent);
        BindText(this, badge, count);
        // This is the row layout made in NavEntry, reached through its base class. The base
        // addWidget takes no alignment, so the badge is centred in a second call, which works only
        // once the badge is in the layout.
        entry->layout()->addWidget(badge);
        entry->layout()->setAlignment(badge, Qt::AlignVCenter);
    }
    // The Mentions entry alone can be hidden as a whole. It is recognised by its object name, so
    // that name has to stay the same here and in the table in BuildSidebar.
    if (name == QLatin1String("MentionsNav"))
        Bind(this, QStringLiteral("ShowsMentions"), [entry](const QVariant& value) { entry->setVisible(value.toBool()); }, false);
    return entry;
}

QWidget* InboxView::BuildSettingsEntry()
{
    QLabel* label = nullptr;
    OneWayToggle* entry = NavEntry(QStringLiteral("SettingsNav"), QStringLiteral("Icon.Settings"), QStringLiteral("Settings"), this, &label);
    // The holder exists for the 6 pixel gap under the entry. The entry is created as a child of
    // the view and then moved into the holder.
    auto* holder = new QWidget(this);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 6);
    entry->setParent(holder);
    holderLayout->addWidget(entry);
    // A direct connection is used instead of BindCommand, because the command belongs to the
    // window's data context and not to the one this view is bound to.
    connect(entry, &QPushButton::clicked, this, &InboxView::OpenSettings);
    return holder;
}

void InboxView::OpenSettings()
{
    // The entry reaches past the inbox's own model to the window's, looked up at each
    // click; without a main view model there it does nothing.
    auto* model = qobject_cast<MainWindowViewModel*>(DataContext(window()));
    // The command is read as a property by its name, so a renamed property would still compile. If
    // the model is missing or the value is no Command, the pointer is null and the click ends
    // without effect.
    auto* command = model ? qobject_cast<Command*>(ObjectFromVariant(model->property("OpenSettingsCommand"))) : nullptr;
    if (command && command->CanExecute(QVariant()))
        command->Execute(QVariant());
}

// Rebuilds the whole list from the given accounts instead of comparing it with what is shown. An
// empty list just leaves the layout empty.
void InboxView::ShowAccounts(const QVariantList& accounts)
{
    // takeAt only detaches an item, so the widget and the item are deleted separately, the widget
    // first because it is reached through the item. Deleting an entry also deletes its labels,
    // which are its children. The loop ends when takeAt returns null.
    while (QLayoutItem* item = m_accountsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QVariant& value : accounts) {
        // A variant that holds some other type gives a default-constructed account here, not an
        // error.
        const auto account = value.value<ProviderAccount>();
        auto* entry = new QWidget(m_accountsList);
        entry->setObjectName(QStringLiteral("AccountEntry"));
        auto* column = new QVBoxLayout(entry);
        column->setContentsMargins(14, 6, 14, 6);
        column->setSpacing(2);
        auto* name = new QLabel(entry);
        name->setObjectName(QStringLiteral("AccountName"));
        name->setTextFormat(Qt::PlainText);
        // Host "alpha" and organization "beta" are shown as "alpha · beta".
        name->setText(account.Host + QStringLiteral(" \u00B7 ") + account.Organization);
        SetStyleClass(name, QStringLiteral("accountName"), true);
        column->addWidget(name);
        // The caption's left margin of 16 adds to the column's 14, so project names start 30
        // pixels from the entry's edge, indented under the account name. An account without
        // projects shows its name alone.
        for (const QString& project : account.Projects)
            column->addWidget(Caption(QStringLiteral("AccountProject"), project, QMargins(16, 2, 0, 0), entry));
        m_accountsLayout->addWidget(entry);
    }
}

} // namespace velmor
