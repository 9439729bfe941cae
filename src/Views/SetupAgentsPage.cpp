/*
 * Builds the AI reviewer step as a grid: agent cards and a command box on the left, numbered facts
 * on the right, and a sample frame across the bottom. Cards come from a factory handed to an items
 * host, which is bound to the list of agents; fact rows are instead rebuilt by hand whenever their
 * list changes. The sample frame starts empty and is filled by SetExample, which can be called
 * again to replace the card.
 */
#include "Views/SetupAgentsPage.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/ItemsHost.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/ViewModels/Setup/SetupFact.h"
#include "Views/SetupBindings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

namespace {

// Plain text keeps Qt from guessing at rich text in whatever the caller passes.
QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    SetStyleClass(label, QStringLiteral("caption"), true);
    return label;
}

// One SetupAgent: its badge on a teal tile, its name over its state, and its button.
QWidget* AgentCard(QObject*)
{
    // The factory's argument goes unused: the card's contents come from the paths bound on the
    // card itself further down, which read the card's own data context and not the page's.
    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("AgentCard"));
    SetStyleClass(card, QStringLiteral("group"), true);
    auto* badge = new QLabel(card);
    badge->setObjectName(QStringLiteral("AgentBadge"));
    SetStyleClass(badge, QStringLiteral("agentTile"), true);
    badge->setFixedSize(32, 32);
    badge->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel(card);
    name->setObjectName(QStringLiteral("AgentName"));
    SetStyleClass(name, QStringLiteral("rowTitle"), true);
    auto* status = new QLabel(card);
    status->setObjectName(QStringLiteral("AgentStatus"));
    SetStyleClass(status, QStringLiteral("caption"), true);
    status->setWordWrap(true);
    auto* action = new QPushButton(card);
    action->setObjectName(QStringLiteral("AgentAction"));
    action->setAutoDefault(false);
    // A minimum and not a fixed width: short labels give buttons of equal width, while a longer
    // one can still widen its button.
    action->setMinimumWidth(124);
    action->setFixedHeight(32);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(name);
    texts->addWidget(status);
    auto* columns = new QHBoxLayout(card);
    columns->setContentsMargins(16, 14, 16, 14);
    columns->setSpacing(0);
    columns->addWidget(badge, 0, Qt::AlignVCenter);
    columns->addSpacing(14);
    columns->addLayout(texts, 1);
    columns->addSpacing(12);
    columns->addWidget(action, 0, Qt::AlignVCenter);

    BindText(card, badge, QStringLiteral("Badge"));
    BindText(card, name, QStringLiteral("Name"));
    // A failure's message comes from outside: plain text.
    BindText(card, status, QStringLiteral("Status"));
    // The label is bound because the same button serves different actions as the agent's state
    // changes; the command behind it stays on one path.
    Bind(card, QStringLiteral("ActionLabel"), [action](const QVariant& value) { action->setText(value.toString()); });
    BindCommand(card, action, QStringLiteral("ActCommand"));
    return card;
}

// One numbered fact of "How it works": the number on a faint disc and its sentence.
QWidget* FactRow(const SetupFact& fact, QWidget* parent)
{
    auto* row = new QWidget(parent);
    // The page finds old rows by this name when it rebuilds the facts, so a change here must be
    // made there too.
    row->setObjectName(QStringLiteral("FactRow"));
    auto* number = new QLabel(fact.Name, row);
    number->setTextFormat(Qt::PlainText);
    SetStyleClass(number, QStringLiteral("factNumber"), true);
    number->setFixedSize(20, 20);
    number->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(fact.Value, row);
    text->setTextFormat(Qt::PlainText);
    SetStyleClass(text, QStringLiteral("secondary"), true);
    SetStyleClass(text, QStringLiteral("factText"), true);
    text->setWordWrap(true);
    auto* columns = new QHBoxLayout(row);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(10);
    // Keeps the number beside the first line when the sentence wraps over several.
    columns->addWidget(number, 0, Qt::AlignTop);
    columns->addWidget(text, 1);
    return row;
}

} // namespace

SetupAgentsPage::SetupAgentsPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AgentsStep"));

    auto* agents = new ItemsHost(&AgentCard, ItemsHost::Arrangement::Vertical, this);
    agents->setObjectName(QStringLiteral("AgentList"));
    // Relies on the host having created its layout in its constructor, since the pointer is used
    // unchecked.
    agents->layout()->setSpacing(10);
    BindItems(this, agents, QStringLiteral("Agents"));

    auto* codeBox = new QFrame(this);
    SetStyleClass(codeBox, QStringLiteral("codeBox"), true);
    auto* command = new QLabel(codeBox);
    command->setObjectName(QStringLiteral("ShownCommandText"));
    command->setTextFormat(Qt::PlainText);
    SetStyleClass(command, QStringLiteral("code"), true);
    command->setWordWrap(true);
    command->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The prompt is added for display only and isn't part of the bound value: "abc" shows as ">
    // abc", and an empty value leaves the prompt alone.
    Bind(this, QStringLiteral("ShownCommand"), [command](const QVariant& value) { command->setText(QStringLiteral("> ") + value.toString()); });
    auto* copy = new QPushButton(QStringLiteral("Copy"), codeBox);
    copy->setObjectName(QStringLiteral("SetupCopyCommandButton"));
    SetStyleClass(copy, QStringLiteral("copy"), true);
    copy->setAutoDefault(false);
    BindCommand(this, copy, QStringLiteral("CopyCommandCommand"));
    auto* codeRow = new QHBoxLayout(codeBox);
    codeRow->setContentsMargins(12, 6, 6, 6);
    codeRow->setSpacing(8);
    codeRow->addWidget(command, 1, Qt::AlignVCenter);
    codeRow->addWidget(copy, 0, Qt::AlignVCenter);

    auto* yourself = new QVBoxLayout();
    yourself->setContentsMargins(0, 4, 0, 0);
    yourself->setSpacing(6);
    yourself->addWidget(Caption(QStringLiteral("Or install the skill yourself"), this));
    yourself->addWidget(codeBox);
    auto* left = new QVBoxLayout();
    left->setSpacing(10);
    left->addWidget(agents);
    left->addLayout(yourself);
    // Takes up the spare height when the right column is the taller one, so the cards stay at the
    // top and aren't spread apart.
    left->addStretch(1);

    auto* aside = new QFrame(this);
    aside->setObjectName(QStringLiteral("HowItWorksAside"));
    auto* facts = new QWidget(aside);
    facts->setObjectName(QStringLiteral("HowItWorks"));
    auto* factStack = new QVBoxLayout(facts);
    factStack->setContentsMargins(0, 0, 0, 0);
    factStack->setSpacing(12);
    Bind(this, QStringLiteral("HowItWorks"), [facts, factStack](const QVariant& value) {
        // The old rows go first, or each change would append a second set. Deleting a widget also
        // takes it out of its layout, and findChildren returns a list of its own, so deleting
        // inside the loop is sound. Going from three facts to four deletes three rows and adds
        // four.
        for (QWidget* row : facts->findChildren<QWidget*>(QStringLiteral("FactRow"), Qt::FindDirectChildrenOnly))
            delete row;
        // List order is display order. An empty value, or one that isn't a list, leaves the aside
        // with its caption alone.
        for (const QVariant& item : value.toList())
            factStack->addWidget(FactRow(item.value<SetupFact>(), facts));
    });
    auto* asideStack = new QVBoxLayout(aside);
    asideStack->setContentsMargins(18, 16, 18, 16);
    asideStack->setSpacing(12);
    asideStack->addWidget(Caption(QStringLiteral("How it works"), aside));
    asideStack->addWidget(facts);
    // Aligned to the top without an alignment flag, which would keep the wrapped texts
    // from asking for their height at the column's width.
    auto* right = new QVBoxLayout();
    right->setSpacing(0);
    right->addWidget(aside);
    right->addStretch(1);

    m_example = new QFrame(this);
    m_example->setObjectName(QStringLiteral("SuggestionExample"));
    // SetExample adds its card through this layout, so the frame must have it before the
    // constructor ends.
    auto* exampleFrame = new QVBoxLayout(m_example);
    exampleFrame->setContentsMargins(0, 0, 0, 0);
    auto* sample = new QVBoxLayout();
    sample->setContentsMargins(0, 18, 0, 0);
    sample->setSpacing(6);
    sample->addWidget(Caption(QStringLiteral("What a suggestion looks like in Velmor"), this));
    sample->addWidget(m_example);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // The side columns share the width 6 to 5 after the 14 pixel gutter, as far as their minimum
    // widths allow: 850 pixels leave 836, which split into 456 and 380.
    grid->setColumnStretch(0, 6);
    grid->setColumnMinimumWidth(1, 14);
    grid->setColumnStretch(2, 5);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 2);
    // Second row, across both columns and the gutter.
    grid->addLayout(sample, 1, 0, 1, 3);
    BindShownWhen(this, this, QStringLiteral("IsAgents"));
}

// Takes ownership of the card by making it a child of the frame and deletes the one shown before.
// The card must not be null, nor be the one already in the frame, because the old children are
// deleted before it is used.
void SetupAgentsPage::SetExample(QWidget* card)
{
    for (QWidget* old : m_example->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete old;
    card->setParent(m_example);
    m_example->layout()->addWidget(card);
    // After the card is built, so that every part it made is covered.
    for (QWidget* widget : m_example->findChildren<QWidget*>()) {
        // This search is recursive, unlike the one above. A focus policy isn't inherited from the
        // parent, so each nested widget needs its own; parts the card creates after this call
        // would keep theirs and could take the keyboard focus.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget->setFocusPolicy(Qt::NoFocus);
    }
    m_example->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_example->setFocusPolicy(Qt::NoFocus);
}

} // namespace velmor
