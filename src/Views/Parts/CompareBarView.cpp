/*
 * Builds the bar above a diff and ties its controls to the data context by property paths. The
 * constructor creates the groups of controls, then the picker flyouts that hang on their buttons,
 * and last binds the arrangement that moves the source group between grid cells. State flows from
 * the bound paths into the widgets, while clicks run bound commands and two-way controls write
 * their values back. The commit and pull request pickers get their own data contexts from the
 * document and load their lists when their flyouts first open empty. Shortcut tooltips are set
 * apart from construction, since they depend on the platform style.
 */
#include "Views/Parts/CompareBarView.h"

#include "App/Commands/CommandCatalog.h"
#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/GeometryIconEngine.h"
#include "App/Controls/Icon.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/SegmentedControl.h"
#include "App/Controls/Widgets/Flyout.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/ViewModels/CommitPickerViewModel.h"
#include "App/Settings/ThemePreference.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/IterationOption.h"
#include "App/ViewModels/PullRequestPickerViewModel.h"
#include "Foundation/Detach.h"
#include "Views/CommitPickerView.h"
#include "Views/PullRequestPickerView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaEnum>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

namespace {

// Rule order and selectors matter here. The child selector under SourceChoices reaches direct
// children only, so the resolve button, nested one level deeper, is not touched by it. The command
// rule repeats the SourceChoices id because a plain class selector would lose to the id rule above
// it. Among the pips, inRange comes after reviewed with equal weight, so a pip with both classes
// takes the accent colour.
constexpr QStringView BarStyles = uR"qss(
velmor--CompareBarView[styleClass~="bar"] {
    border: 0; border-top: 1px solid @{StrokeBrush}; border-bottom: 1px solid @{StrokeBrush};
}
velmor--CompareBarView[styleClass~="bar"][styleClass~="local"] { border-top: 0; min-height: 48px; }
QWidget#SourceChoices > QPushButton, QPushButton#WhitespaceButton {
    padding: 4px 10px; border: 1px solid @{ControlStrokeBrush}; border-radius: @{ControlCornerRadius}px;
    background: @{ControlFillBrush}; color: @{TextPrimaryBrush};
}
QPushButton[styleClass~="command"], QWidget#SourceChoices > QPushButton[styleClass~="command"] {
    min-height: 32px; max-height: 32px; padding: 0 10px; background: #00FFFFFF; border: 0;
}
QWidget#SourceChoices > QPushButton:hover, QPushButton#WhitespaceButton:hover { background: @{SelectionFillBrush}; }
QWidget#SourceChoices > QPushButton:disabled, QPushButton#WhitespaceButton:disabled { color: @{TextTertiaryBrush}; }
QWidget#SourceChoices > QPushButton:checked, QPushButton#WhitespaceButton:checked {
    background: @{AccentBrush}; border-color: @{AccentBrush}; color: @{OnAccentBrush};
}
QWidget#SourceChoices > QPushButton:checked:hover, QPushButton#WhitespaceButton:checked:hover {
    background: @{AccentBrush@0.9}; border-color: @{AccentBrush@0.9};
}
QFrame[styleClass~="separator"] { background: @{StrokeBrush}; border: 0; }
QFrame[styleClass~="pip"] { border: 0; border-radius: 3px; background: @{ControlStrokeBrush}; }
QFrame[styleClass~="pip"][styleClass~="reviewed"] { background: @{TextTertiaryBrush}; }
QFrame[styleClass~="pip"][styleClass~="inRange"] { background: @{AccentBrush}; }
QLabel#SourceLabel { font-weight: 600; margin-left: 8px; }
QLabel#UpdatesText { color: @{DiffSinceReview}; font-size: 13px; }
QLabel#CompareText { font-size: 13px; }
)qss";

constexpr int BarSpacing = 12;

// Gives a panel its only layout, so the panel must not have one yet. The margins are zeroed
// because these panels nest and the style's default margins would add up at each level.
QHBoxLayout* Row(QWidget* panel, int spacing)
{
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// The QIcon takes ownership of the engine, so nobody else may delete it.
QIcon GeometryIcon(const QString& key)
{
    return QIcon(new GeometryIconEngine(key));
}

// A button that pairs an icon with its text: dumps, accessibility and mnemonics read the text.
QPushButton* TextButton(const QString& name, const QString& text, const QString& iconKey, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // An empty key leaves the button without an icon, for callers that set one later: the move
    // button gets its icon from a binding and the whitespace button builds its own.
    if (!iconKey.isEmpty())
        button->setIcon(GeometryIcon(iconKey));
    button->setIconSize(QSize(14, 14));
    return button;
}

// Shows the icon as a child widget centred by a layout instead of as the button's QIcon. The
// button has no text, so the accessible name is all that a screen reader can announce.
QPushButton* IconButton(const QString& name, const QString& iconKey, const QString& accessibleName, QWidget* parent, bool filled = false)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    SetStyleClass(button, QStringLiteral("icon"), true);
    auto* icon = new Icon(button);
    icon->setObjectName(name + QStringLiteral("Icon"));
    icon->SetDataKey(iconKey);
    icon->SetIsFilled(filled);
    icon->setFixedSize(16, 16);
    // The icon lies on top of the button, so without this it would be the widget under the pointer
    // in the middle of the button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* centre = new QHBoxLayout(button);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(icon, 0, Qt::AlignCenter);
    return button;
}

QFrame* Separator(QWidget* parent)
{
    auto* separator = new QFrame(parent);
    SetStyleClass(separator, QStringLiteral("separator"), true);
    separator->setFixedSize(1, 20);
    return separator;
}

void AddSeparator(QHBoxLayout* row, int sideMargin, QWidget* parent)
{
    row->addSpacing(sideMargin);
    row->addWidget(Separator(parent), 0, Qt::AlignVCenter);
    row->addSpacing(sideMargin);
}

// With `whenTrue` false the test is inverted and the widget shows while the value is false. An
// invalid value converts to false too, so it hides a normal widget and shows an inverted one.
void BindVisible(QObject* view, QWidget* widget, const QString& path, bool whenTrue = true)
{
    Bind(view, path, [widget, whenTrue](const QVariant& value) { widget->setVisible(value.toBool() == whenTrue); }, false);
}

// The texts and values of a list the combo box offers.
using Choices = QList<std::pair<QString, QVariant>>;
using ChoicesOf = std::function<Choices(const QVariant& items)>;

// Each entry carries the whole option as its data, so the index the user picks leads straight back
// to the value to write. A variant that holds no such list yields an empty one, and the combo box
// ends up empty.
Choices IterationChoices(const QVariant& items)
{
    Choices choices;
    for (const IterationOption& option : items.value<QList<IterationOption>>())
        choices.append({option.Label, QVariant::fromValue(option)});
    return choices;
}

// The names come from the meta enum of ThemePreference whatever the items are, so this suits lists
// of that enum only. A number without a key in the enum falls back to the variant's own text.
Choices EnumChoices(const QVariant& items)
{
    Choices choices;
    for (const QVariant& item : items.toList()) {
        const QMetaEnum enumeration = QMetaEnum::fromType<ThemePreference>();
        const char* key = enumeration.valueToKey(item.value<int>());
        choices.append({key ? QString::fromLatin1(key) : item.toString(), item});
    }
    return choices;
}

// The combo box lists the items at `itemsPath` and selects the item at `selectedPath` both
// ways; filling the list is never written back.
void BindSelectedItem(QObject* view, QComboBox* combo, const QString& itemsPath, const QString& selectedPath, ChoicesOf choicesOf)
{
    // The flag is shared by callbacks that outlive this function, so it lives on the heap and each
    // lambda holds a reference to it.
    auto filling = std::make_shared<bool>(false);
    PathBinding* selected = nullptr;
    // Selects the entry whose data equals the value, the first one if there are duplicates.
    // Without a match the index becomes -1, which clears the box, and the flag keeps that from
    // being written to the source.
    const auto select = [combo, filling](const QVariant& value) {
        *filling = true;
        int found = -1;
        for (int i = 0; i < combo->count() && found < 0; ++i) {
            if (combo->itemData(i) == value)
                found = i;
        }
        combo->setCurrentIndex(found);
        *filling = false;
    };
    // This binding must exist before the one for the items, whose callback copies the `selected`
    // pointer. A value applied while the box is still empty selects nothing, and the items
    // callback makes up for it by selecting again.
    selected = Bind(view, selectedPath, select);
    Bind(view, itemsPath, [combo, filling, selected, select, choicesOf](const QVariant& items) {
        *filling = true;
        // Clearing and refilling moves the current index by itself. With A and B listed and B
        // selected, clear() reports -1 and adding A reports 0; without the flag A would be written
        // back as the user's choice.
        combo->clear();
        for (const auto& [text, value] : choicesOf(items))
            combo->addItem(text, value);
        *filling = false;
        // The refill lost the selection, so it is restored from the binding's current value. In
        // the example above this finds B at index 1 again.
        select(selected->Value());
    });
    // The binding is the context object of the connection, so the lambda stops being called once
    // the binding is gone and never writes through a dangling pointer.
    QObject::connect(combo, &QComboBox::currentIndexChanged, selected, [combo, filling, selected](int index) {
        if (!*filling && index >= 0)
            selected->Write(combo->itemData(index));
    });
}

} // namespace

CompareBarView::CompareBarView(QWidget* parent)
    : QWidget(parent)
{
    // A plain QWidget subclass does not paint the background and borders of a style sheet unless
    // this attribute is set.
    setAttribute(Qt::WA_StyledBackground);
    SetStyleClass(this, QStringLiteral("bar"), true);
    BindClass(this, this, QStringLiteral("IsLocal"), QStringLiteral("local"));
    m_grid = new QGridLayout(this);
    m_grid->setHorizontalSpacing(BarSpacing);
    // Column 1 stays empty and takes the spare width, which pushes column 0 to the left edge and
    // column 2 to the right.
    m_grid->setColumnStretch(1, 1);
    m_grid->addWidget(BuildFileGroup(), 0, 0);
    // The group is built here but not put into the grid, because its cell depends on IsLocal.
    // ShowArrangement places it.
    m_sourceGroup = BuildSourceGroup();
    m_grid->addWidget(BuildOptionsGroup(), 0, 2);
    // Must follow BuildSourceGroup, which creates the history and pull request buttons that the
    // flyouts connect to.
    BuildPickerFlyouts();
    // Bound only now because ShowArrangement needs both the grid and the source group.
    Bind(this, QStringLiteral("IsLocal"), [this](const QVariant& value) { ShowArrangement(value.toBool()); }, false);
    LocalStyleSheet::Apply(this, BarStyles.toString());
}

// The source group shares a cell with a group that is hidden at that time. In a local tab the file
// group shows in column 0 and the sources go to column 2, where the options are hidden; otherwise
// the sources take column 0 and the options show in column 2.
void CompareBarView::ShowArrangement(bool local)
{
    // Padding and border: 12 at the sides and the bottom border alone in a local tab, 16 by
    // 8 between top and bottom borders otherwise.
    if (local)
        m_grid->setContentsMargins(12, 0, 12, 1);
    else
        m_grid->setContentsMargins(16, 9, 16, 9);
    // The group leaves its old cell first, so the grid holds it once however often the arrangement
    // switches. On the first call it is in no cell yet and the removal has no effect.
    m_grid->removeWidget(m_sourceGroup);
    m_grid->addWidget(m_sourceGroup, 0, local ? 2 : 0, Qt::AlignVCenter);
}

QWidget* CompareBarView::BuildFileGroup()
{
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("FileGroup"));
    auto* row = Row(group, 4);
    // Both file commands need a selected file: their panel is disabled without one.
    auto* fileCommands = new QWidget(group);
    fileCommands->setObjectName(QStringLiteral("FileCommands"));
    auto* commandsRow = Row(fileCommands, 4);
    // The text and the icon are left empty because both depend on the state: the label follows
    // MoveFileLabel, and the icon is a minus for staged changes and a plus otherwise.
    m_moveFileButton = TextButton(QStringLiteral("MoveFileButton"), QString(), QString(), fileCommands);
    SetStyleClass(m_moveFileButton, QStringLiteral("command"), true);
    m_discardFileButton = TextButton(QStringLiteral("DiscardFileButton"), tr("Discard"), QStringLiteral("Icon.Undo"), fileCommands);
    SetStyleClass(m_discardFileButton, QStringLiteral("command"), true);
    m_discardFileButton->setToolTip(tr("Discard the file's unstaged changes"));
    commandsRow->addWidget(m_moveFileButton);
    commandsRow->addWidget(m_discardFileButton);
    row->addWidget(fileCommands, 0, Qt::AlignVCenter);
    AddSeparator(row, 6, group);
    m_previousHunkButton = IconButton(QStringLiteral("PreviousHunkButton"), QStringLiteral("Icon.ArrowUp"), tr("Previous hunk"), group);
    m_nextHunkButton = IconButton(QStringLiteral("NextHunkButton"), QStringLiteral("Icon.ArrowDown"), tr("Next hunk"), group);
    row->addWidget(m_previousHunkButton, 0, Qt::AlignVCenter);
    row->addWidget(m_nextHunkButton, 0, Qt::AlignVCenter);

    BindVisible(this, group, QStringLiteral("IsLocal"));
    Bind(this, QStringLiteral("Files.SelectedFile"), [fileCommands](const QVariant& value) {
        // A missing selection arrives as a null object pointer. Disabling the panel disables both
        // buttons in it without touching the enabled state that each has of its own.
        fileCommands->setEnabled(value.value<QObject*>() != nullptr);
    }, false);
    BindCommand(this, m_moveFileButton, QStringLiteral("MoveFileCommand"));
    Bind(this, QStringLiteral("MoveFileLabel"), [button = m_moveFileButton](const QVariant& value) { button->setText(value.toString()); }, QString());
    Bind(this, QStringLiteral("IsStaged"), [button = m_moveFileButton](const QVariant& value) {
        button->setIcon(GeometryIcon(value.toBool() ? QStringLiteral("Icon.Minus") : QStringLiteral("Icon.Plus")));
    }, false);
    BindCommand(this, m_discardFileButton, QStringLiteral("DiscardFileCommand"));
    BindVisible(this, m_discardFileButton, QStringLiteral("IsUnstaged"));
    // The hunk buttons lead to the same requests as the change buttons of the options group. Only
    // one of the two groups shows at a time, so each mode has a single pair.
    connect(m_previousHunkButton, &QPushButton::clicked, this, &CompareBarView::PreviousChangeRequested);
    connect(m_nextHunkButton, &QPushButton::clicked, this, &CompareBarView::NextChangeRequested);
    return group;
}

// Holds the source choices and the pull request comparison side by side. Their visibility is bound
// to opposite values of IsPullRequest, so the group shows one or the other.
QWidget* CompareBarView::BuildSourceGroup()
{
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("SourceGroup"));
    SetStyleClass(group, QStringLiteral("sources"), true);
    BindClass(this, group, QStringLiteral("IsLocal"), QStringLiteral("local"));
    auto* row = Row(group, 6);
    row->addWidget(BuildSourceChoices(group), 0, Qt::AlignVCenter);
    row->addWidget(BuildComparison(group), 0, Qt::AlignVCenter);
    return group;
}

QWidget* CompareBarView::BuildSourceChoices(QWidget* parent)
{
    auto* choices = new QWidget(parent);
    choices->setObjectName(QStringLiteral("SourceChoices"));
    auto* row = Row(choices, 4);
    // The toggles do not decide the source themselves: a click runs the bound command, and the
    // checked state is bound to the matching property of the document.
    auto* unstaged = new OneWayToggle(tr("Unstaged"), choices);
    unstaged->setObjectName(QStringLiteral("UnstagedButton"));
    unstaged->setToolTip(tr("Working tree against the index"));
    auto* staged = new OneWayToggle(tr("Staged"), choices);
    staged->setObjectName(QStringLiteral("StagedButton"));
    staged->setToolTip(tr("Index against HEAD"));
    m_historyButton = new OneWayToggle(tr("Commit\u2026"), choices);
    m_historyButton->setObjectName(QStringLiteral("HistoryButton"));
    m_historyButton->setToolTip(tr("A commit or a range"));
    m_pullRequestButton = new OneWayToggle(tr("Pull request\u2026"), choices);
    m_pullRequestButton->setObjectName(QStringLiteral("PullRequestButton"));
    m_pullRequestButton->setToolTip(tr("Review a pull request"));
    auto* sourceLabel = new QLabel(choices);
    sourceLabel->setObjectName(QStringLiteral("SourceLabel"));
    // The label's text comes from data, so it is shown as plain text; a `<` in it must not be
    // taken for markup.
    sourceLabel->setTextFormat(Qt::PlainText);
    // The button keeps a gap of 8 after the label; both go when it hides.
    auto* resolvePlace = new QWidget(choices);
    auto* resolveRow = Row(resolvePlace, 0);
    // Row sets all margins to zero, so the gap has to be set after it.
    resolveRow->setContentsMargins(8, 0, 0, 0);
    // The parent is the inner panel and not `choices`, which keeps the button out of the style
    // rules for direct children of SourceChoices and leaves its look to the primary class.
    m_resolveConflictsButton = new QPushButton(tr("Resolve conflicts"), resolvePlace);
    resolveRow->addWidget(m_resolveConflictsButton);
    m_resolveConflictsButton->setObjectName(QStringLiteral("ResolveConflictsButton"));
    m_resolveConflictsButton->setToolTip(tr("Merge the conflicted files three ways"));
    SetStyleClass(m_resolveConflictsButton, QStringLiteral("primary"), true);
    for (QWidget* widget : std::initializer_list<QWidget*>{unstaged, staged, m_historyButton, m_pullRequestButton, sourceLabel})
        row->addWidget(widget, 0, Qt::AlignVCenter);
    row->addWidget(resolvePlace, 0, Qt::AlignVCenter);

    BindVisible(this, choices, QStringLiteral("IsPullRequest"), false);
    BindChecked(this, unstaged, QStringLiteral("IsUnstaged"));
    BindCommand(this, unstaged, QStringLiteral("ShowUnstagedCommand"));
    BindVisible(this, unstaged, QStringLiteral("IsLocal"), false);
    BindChecked(this, staged, QStringLiteral("IsStaged"));
    BindCommand(this, staged, QStringLiteral("ShowStagedCommand"));
    BindVisible(this, staged, QStringLiteral("IsLocal"), false);
    BindChecked(this, m_historyButton, QStringLiteral("IsHistory"));
    // In a local tab this class gives the button the flat look of the file commands, 32 high and
    // without a border, so that the bar's two ends match.
    BindClass(this, m_historyButton, QStringLiteral("IsLocal"), QStringLiteral("command"));
    BindChecked(this, m_pullRequestButton, QStringLiteral("IsPullRequest"));
    BindClass(this, m_pullRequestButton, QStringLiteral("IsLocal"), QStringLiteral("command"));
    BindText(this, sourceLabel, QStringLiteral("SourceLabel"));
    BindVisible(this, sourceLabel, QStringLiteral("IsLocal"), false);
    BindCommand(this, m_resolveConflictsButton, QStringLiteral("ResolveConflictsCommand"));
    BindVisible(this, resolvePlace, QStringLiteral("HasConflicts"));
    return choices;
}

QWidget* CompareBarView::BuildComparison(QWidget* parent)
{
    auto* comparison = new QWidget(parent);
    comparison->setObjectName(QStringLiteral("PullRequestComparison"));
    auto* row = Row(comparison, 8);
    auto* compare = new QLabel(tr("Compare"), comparison);
    compare->setObjectName(QStringLiteral("CompareText"));
    SetStyleClass(compare, QStringLiteral("secondary"), true);
    m_basePicker = new QComboBox(comparison);
    m_basePicker->setObjectName(QStringLiteral("BasePicker"));
    m_basePicker->setMinimumWidth(170);
    // Labels change after the first show ("· your vote" once the user votes): the width follows them.
    m_basePicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* arrow = new Icon(comparison);
    arrow->SetDataKey(QStringLiteral("Icon.ArrowRight"));
    arrow->SetForegroundKey(QStringLiteral("TextTertiaryBrush"));
    arrow->setFixedSize(16, 16);
    m_iterationPicker = new QComboBox(comparison);
    m_iterationPicker->setObjectName(QStringLiteral("IterationPicker"));
    m_iterationPicker->setMinimumWidth(170);
    m_iterationPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* updates = new QLabel(comparison);
    updates->setObjectName(QStringLiteral("UpdatesText"));
    updates->setTextFormat(Qt::PlainText);
    row->addWidget(compare, 0, Qt::AlignVCenter);
    row->addWidget(m_basePicker, 0, Qt::AlignVCenter);
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    row->addWidget(m_iterationPicker, 0, Qt::AlignVCenter);
    row->addSpacing(6);
    row->addWidget(BuildPips(comparison), 0, Qt::AlignVCenter);
    row->addSpacing(6);
    row->addWidget(updates, 0, Qt::AlignVCenter);

    BindVisible(this, comparison, QStringLiteral("IsPullRequest"));
    // The base on the left of the arrow and the iteration on its right are both lists of
    // IterationOption, so they share one converter. Each writes the user's choice to its own
    // property.
    BindSelectedItem(this, m_basePicker, QStringLiteral("PullRequest.BaseOptions"), QStringLiteral("PullRequest.SelectedBase"), IterationChoices);
    BindSelectedItem(this, m_iterationPicker, QStringLiteral("PullRequest.Iterations"), QStringLiteral("PullRequest.SelectedIteration"),
                     IterationChoices);
    BindText(this, updates, QStringLiteral("PullRequest.UpdatesSinceReview"));
    BindVisible(this, updates, QStringLiteral("PullRequest.HasUpdatesSinceReview"));
    return comparison;
}

// Draws one small mark for each pip and rebuilds the whole row whenever the list changes, so no
// mark has to be matched to an old one. An empty list leaves an empty row.
QWidget* CompareBarView::BuildPips(QWidget* parent)
{
    auto* pips = new QWidget(parent);
    pips->setObjectName(QStringLiteral("Pips"));
    m_pipsLayout = Row(pips, 4);
    Bind(this, QStringLiteral("PullRequest.Pips"), [this, pips](const QVariant& value) {
        // Deleting a layout item does not delete the widget it manages, so the widget goes first
        // and the item after it. The loop ends when takeAt returns null for an empty layout.
        while (QLayoutItem* item = m_pipsLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const IterationPip& pip : value.value<QList<IterationPip>>()) {
            auto* mark = new QFrame(pips);
            mark->setObjectName(QStringLiteral("Pip%1").arg(pip.Number));
            mark->setFixedSize(22, 6);
            SetStyleClass(mark, QStringLiteral("pip"), true);
            // Both classes may be set at once. A pip that is reviewed and in range gets the accent
            // colour, as the style sheet's later rule wins.
            SetStyleClass(mark, QStringLiteral("inRange"), pip.IsInRange);
            SetStyleClass(mark, QStringLiteral("reviewed"), pip.IsReviewed);
            mark->setToolTip(PlainToolTip(pip.Tooltip()));
            m_pipsLayout->addWidget(mark, 0, Qt::AlignVCenter);
        }
    });
    return pips;
}

QWidget* CompareBarView::BuildOptionsGroup()
{
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("OptionsGroup"));
    auto* row = Row(group, 6);
    auto* layoutSwitch = new SegmentedControl(group);
    layoutSwitch->setObjectName(QStringLiteral("BarLayoutSwitch"));
    layoutSwitch->setAccessibleName(tr("Diff layout"));
    m_whitespaceButton = TextButton(QStringLiteral("WhitespaceButton"), tr("Ignore whitespace"), QString(), group);
    // Checked, the button takes the accent and its icon the colour of text on it.
    m_whitespaceButton->setIcon(QIcon(new GeometryIconEngine(QStringLiteral("Icon.Whitespace"), {}, GeometryIconEngine::DefaultStrokeThickness,
                                                             QStringLiteral("OnAccentBrush"))));
    // Needed for the binding below: a button that is not checkable ignores setChecked and never
    // emits toggled.
    m_whitespaceButton->setCheckable(true);
    m_previousChangeButton = IconButton(QStringLiteral("PreviousChangeButton"), QStringLiteral("Icon.ArrowUp"), tr("Previous change"), group);
    m_nextChangeButton = IconButton(QStringLiteral("NextChangeButton"), QStringLiteral("Icon.ArrowDown"), tr("Next change"), group);
    m_refreshButton = IconButton(QStringLiteral("RefreshButton"), QStringLiteral("Icon.Refresh"), tr("Refresh"), group);
    m_moreOptionsButton = IconButton(QStringLiteral("MoreOptionsButton"), QStringLiteral("Icon.More"), tr("More options"), group, true);
    m_moreOptionsButton->setToolTip(tr("More options"));
    row->addWidget(layoutSwitch, 0, Qt::AlignVCenter);
    row->addWidget(m_whitespaceButton, 0, Qt::AlignVCenter);
    AddSeparator(row, 4, group);
    for (QWidget* button : std::initializer_list<QWidget*>{m_previousChangeButton, m_nextChangeButton, m_refreshButton, m_moreOptionsButton})
        row->addWidget(button, 0, Qt::AlignVCenter);

    BindVisible(this, group, QStringLiteral("IsLocal"), false);
    // The segments are bound before the index, so that an index applied while binding finds the
    // segment it names.
    Bind(this, QStringLiteral("LayoutOptions"), [layoutSwitch](const QVariant& value) { layoutSwitch->SetItems(value.toStringList()); });
    BindTwoWay(this, QStringLiteral("LayoutIndex"), [layoutSwitch](const QVariant& value) { layoutSwitch->SetSelectedIndex(value.toInt()); },
               layoutSwitch, &ChoiceList::SelectedIndexChanged, -1);
    // The signal is toggled and not clicked because it carries the new state and fires only on a
    // real change; setting the state the button already has emits nothing.
    BindTwoWay(this, QStringLiteral("HideWhitespace"), [button = m_whitespaceButton](const QVariant& value) {
        button->setChecked(value.toBool());
    }, m_whitespaceButton, &QPushButton::toggled, false);
    connect(m_previousChangeButton, &QPushButton::clicked, this, &CompareBarView::PreviousChangeRequested);
    connect(m_nextChangeButton, &QPushButton::clicked, this, &CompareBarView::NextChangeRequested);
    BindCommand(this, m_refreshButton, QStringLiteral("RefreshCommand"));
    // The flyout must exist before BuildOptionsFlyout, which puts its layout and boxes into it.
    m_optionsFlyout = new Flyout(this);
    m_optionsFlyout->setObjectName(QStringLiteral("OptionsFlyout"));
    BuildOptionsFlyout();
    connect(m_moreOptionsButton, &QPushButton::clicked, this, [this] { m_optionsFlyout->ShowAt(m_moreOptionsButton, Flyout::Edge::Right); });
    return group;
}

// The controls live in the flyout, but their bindings are made on the bar, so the paths start from
// the bar's data context. The theme goes through Window and thus is not a setting of this document
// alone.
void CompareBarView::BuildOptionsFlyout()
{
    auto* stack = new QVBoxLayout(m_optionsFlyout);
    stack->setSpacing(10);
    auto* collapse = new QCheckBox(tr("Collapse unchanged regions"), m_optionsFlyout);
    collapse->setObjectName(QStringLiteral("CollapseBox"));
    auto* tree = new QCheckBox(tr("Show files as a tree"), m_optionsFlyout);
    tree->setObjectName(QStringLiteral("TreeBox"));
    auto* themePanel = new QWidget(m_optionsFlyout);
    themePanel->setMinimumWidth(220);
    auto* themeStack = new QVBoxLayout(themePanel);
    themeStack->setContentsMargins(0, 0, 0, 0);
    themeStack->setSpacing(4);
    auto* caption = new QLabel(tr("Theme"), themePanel);
    SetStyleClass(caption, QStringLiteral("caption"), true);
    auto* theme = new QComboBox(themePanel);
    theme->setObjectName(QStringLiteral("ThemeBox"));
    themeStack->addWidget(caption);
    themeStack->addWidget(theme);
    stack->addWidget(collapse);
    stack->addWidget(tree);
    stack->addWidget(themePanel);

    BindTwoWay(this, QStringLiteral("CollapseUnchanged"), [collapse](const QVariant& value) { collapse->setChecked(value.toBool()); }, collapse,
               &QCheckBox::toggled, false);
    BindTwoWay(this, QStringLiteral("Files.AsTree"), [tree](const QVariant& value) { tree->setChecked(value.toBool()); }, tree,
               &QCheckBox::toggled, false);
    BindSelectedItem(this, theme, QStringLiteral("Window.ThemeOptions"), QStringLiteral("Window.Theme"), EnumChoices);
}

// Both pickers are created once and stay in their flyouts. When the document offers another
// picker, only the data context of the view is replaced; a missing one arrives as a null pointer.
void CompareBarView::BuildPickerFlyouts()
{
    m_historyFlyout = new Flyout(this);
    m_historyFlyout->setObjectName(QStringLiteral("HistoryFlyout"));
    m_commitPicker = new CommitPickerView(m_historyFlyout);
    (new QVBoxLayout(m_historyFlyout))->addWidget(m_commitPicker);
    m_pullRequestFlyout = new Flyout(this);
    m_pullRequestFlyout->setObjectName(QStringLiteral("PullRequestFlyout"));
    m_pullRequestPicker = new PullRequestPickerView(m_pullRequestFlyout);
    (new QVBoxLayout(m_pullRequestFlyout))->addWidget(m_pullRequestPicker);

    Bind(this, QStringLiteral("CommitPicker"), [this](const QVariant& value) { SetDataContext(m_commitPicker, value.value<QObject*>()); });
    Bind(this, QStringLiteral("PullRequestPicker"), [this](const QVariant& value) {
        SetDataContext(m_pullRequestPicker, value.value<QObject*>());
    });
    connect(m_historyButton, &QPushButton::clicked, this, [this] { m_historyFlyout->ShowAt(m_historyButton); });
    connect(m_pullRequestButton, &QPushButton::clicked, this, [this] { m_pullRequestFlyout->ShowAt(m_pullRequestButton); });
    // Loading hangs on the flyout's opening and not on the click, so the list is fetched however
    // the flyout came to be opened, and a picker that is never opened costs nothing.
    connect(m_historyFlyout, &Flyout::Opened, this, &CompareBarView::OnCommitPickerOpened);
    connect(m_pullRequestFlyout, &Flyout::Opened, this, &CompareBarView::OnPullRequestPickerOpened);
}

void CompareBarView::OnCommitPickerOpened()
{
    auto* document = qobject_cast<DocumentViewModel*>(DataContext(this));
    CommitPickerViewModel* picker = document ? document->CommitPicker() : nullptr;
    // Loads only for a picker that has no commits and is not being loaded for this bar already.
    // Reopening a filled list keeps it as it is, while a load that brought nothing is tried again
    // at the next opening.
    if (!picker || picker->Commits()->Count() > 0 || m_loadingCommitPicker == picker)
        return;
    // Marked before the load starts, because the coroutine runs at once up to its first
    // suspension. A load that finishes without suspending then still finds the mark and clears it.
    m_loadingCommitPicker = picker;
    // The lambda captures nothing and gets its state as parameters. Parameters are copied into the
    // coroutine's frame, whereas captures would die with the temporary lambda while the load is
    // still waiting.
    Detach([](QPointer<CompareBarView> bar, CommitPickerViewModel* picker) -> QCoro::Task<> {
        // The bar and the picker may both be deleted during the wait, so they are held by
        // QPointer, which turns null, and the raw picker is not used after the await.
        const QPointer<CommitPickerViewModel> alive(picker);
        co_await picker->LoadMoreAsync();
        // The mark is cleared only if it still names this picker. If the bar moved from picker A
        // to B while A was loading, the end of A's load must not drop the mark for B.
        if (bar && bar->m_loadingCommitPicker == alive.data())
            bar->m_loadingCommitPicker = nullptr;
    }(this, picker));
}

void CompareBarView::OnPullRequestPickerOpened()
{
    auto* document = qobject_cast<DocumentViewModel*>(DataContext(this));
    PullRequestPickerViewModel* picker = document ? document->PullRequestPicker() : nullptr;
    // This picker reports its own loading state, so the bar keeps no mark of its own as it does
    // for the commits.
    if (!picker || picker->Items()->Count() > 0 || picker->IsLoading())
        return;
    Detach(picker->LoadAsync());
}

// Closes the two picker flyouts; the options flyout is left as it is. Hidden flyouts are skipped,
// so calling this with nothing open does nothing.
void CompareBarView::HideFlyouts()
{
    for (Flyout* flyout : {m_historyFlyout, m_pullRequestFlyout}) {
        if (flyout && flyout->isVisible())
            flyout->hide();
    }
}

// Replaces the tooltips of the listed buttons, so it can run again when the style changes. The
// buttons must exist, which holds once the constructor is done.
void CompareBarView::ApplyShortcutTips(PlatformStyle style)
{
    struct Tip
    {
        QPushButton* Button;
        QString Text;
        AppCommandId Command;
    };
    // The hunk and change buttons share command ids because they trigger the same requests; only
    // the wording differs.
    const Tip tips[] = {
        {m_previousChangeButton, tr("Previous change"), AppCommandId::PreviousChange},
        {m_nextChangeButton, tr("Next change"), AppCommandId::NextChange},
        {m_previousHunkButton, tr("Previous hunk"), AppCommandId::PreviousChange},
        {m_nextHunkButton, tr("Next hunk"), AppCommandId::NextChange},
        {m_whitespaceButton, tr("Hide whitespace-only changes"), AppCommandId::ToggleWhitespace},
        {m_refreshButton, tr("Refresh"), AppCommandId::Refresh},
    };
    for (const Tip& tip : tips) {
        // A command without a gesture in this style is skipped, and its button keeps the tooltip
        // it had before.
        const AppShortcut shortcut = CommandCatalog::Get(style, tip.Command);
        if (shortcut.Gestures.empty())
            continue;
        // Only the first gesture is shown even if the command has several. If it formats as F5,
        // the refresh button's tip reads "Refresh (F5)".
        const QString gesture = CommandCatalog::Format(shortcut.Gestures.front(), style);
        tip.Button->setToolTip(PlainToolTip(tip.Text + QStringLiteral(" (") + gesture + QLatin1Char(')')));
    }
}

} // namespace velmor
