/*
 * Builds the Git integration and Keyboard pages inside their slots, each with its own local style
 * sheet that finds widgets by object name. The Git page shows the merge tool's state, the command
 * that gets written, a hint on usage and an error bar, all but the hint driven by bindings to the
 * view's data context. The Keyboard page has a single binding that rebuilds its rows from a list
 * of ShortcutRow values. Object names therefore matter here: they select styles, and for the rows
 * they also decide what a rebuild removes.
 */
#include "Views/SettingsGitPages.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Icon.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/SettingsCard.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/ViewModels/ShortcutRow.h"
#include "Views/SettingsPageParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

namespace {

// Sizes are the design's pixels; fonts in points at 96 dpi (pixels × 0.75).
constexpr QStringView GitPageStyles = uR"qss(
QLabel#RegisteredText { color: @{InfoBarSuccessIcon}; }
QLabel#MergeCommandText { font-size: 9.375pt; }
)qss";

// The @{...} marks are not Qt style sheet syntax, so this text has to go through LocalStyleSheet
// and not straight to setStyleSheet. Only the bottom border is drawn, which gives a line under
// each row.
constexpr QStringView KeyboardPageStyles = uR"qss(
QFrame#ShortcutRow { background: transparent; border: 0; border-bottom: 1px solid @{StrokeBrush}; border-radius: 0; }
)qss";

// Comparing with `shown` lets one bool drive two widgets in opposite ways. When
// IsMergetoolRegistered is true, the button passes false and hides, and the mark passes true and
// shows. A null value reads as false, which shows the button.
void ShowWhile(QObject* view, QWidget* widget, const QString& path, bool shown)
{
    Bind(view, path, [widget, shown](const QVariant& value) { widget->setVisible(value.toBool() == shown); }, false);
}

// "Write to ~/.gitconfig" until git's merge tool is this program, then the "Registered"
// mark in its place.
QWidget* MergetoolControl(QObject* view, QWidget* parent)
{
    // Both widgets sit in one row, but a layout gives no space to a hidden widget, so the one that
    // is visible takes the whole place.
    auto* overlay = new QWidget(parent);
    auto* layout = new QHBoxLayout(overlay);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* registerButton = new QPushButton(QStringLiteral("Write to ~/.gitconfig"), overlay);
    registerButton->setObjectName(QStringLiteral("RegisterMergetoolButton"));
    SetStyleClass(registerButton, QStringLiteral("primary"), true);
    BindCommand(view, registerButton, QStringLiteral("RegisterMergetoolCommand"));
    ShowWhile(view, registerButton, QStringLiteral("IsMergetoolRegistered"), false);

    auto* mark = new QWidget(overlay);
    mark->setObjectName(QStringLiteral("RegisteredMark"));
    auto* markLayout = new QHBoxLayout(mark);
    markLayout->setContentsMargins(0, 0, 0, 0);
    markLayout->setSpacing(6);
    auto* check = new Icon(mark);
    check->SetDataKey(QStringLiteral("Icon.Check"));
    check->SetForegroundKey(QStringLiteral("InfoBarSuccessIcon"));
    check->setFixedSize(16, 16);
    auto* text = new QLabel(QStringLiteral("Registered"), mark);
    text->setObjectName(QStringLiteral("RegisteredText"));
    markLayout->addWidget(check, 0, Qt::AlignVCenter);
    markLayout->addWidget(text, 0, Qt::AlignVCenter);
    // Starts hidden so that the mark does not appear beside the button before the binding has a
    // value.
    mark->hide();
    ShowWhile(view, mark, QStringLiteral("IsMergetoolRegistered"), true);

    layout->addWidget(registerButton);
    layout->addWidget(mark);
    return overlay;
}

// The command the registration writes, selectable for copying.
QWidget* MergeCommandCard(QObject* view, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("MergeCommandCard"));
    SetStyleClass(card, QStringLiteral("card"), true);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(16, 14, 16, 14);
    stack->setSpacing(6);
    stack->addWidget(new QLabel(QStringLiteral("Merge command"), card));
    auto* command = new QLabel(card);
    // The name ties the label to its rule in GitPageStyles, where 9.375pt is 12.5 design pixels
    // times 0.75.
    command->setObjectName(QStringLiteral("MergeCommandText"));
    SetStyleClass(command, QStringLiteral("code"), true);
    command->setWordWrap(true);
    command->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    BindText(view, command, QStringLiteral("MergetoolCommand"));
    stack->addWidget(command);
    auto* note = new QLabel(
        QStringLiteral("Writing it also sets merge.tool and trustExitCode, so closing without saving keeps the file conflicted."), card);
    SetStyleClass(note, QStringLiteral("caption"), true);
    note->setWordWrap(true);
    stack->addWidget(note);
    return card;
}

// One shortcut: the command's label and, at the right, its keys.
QWidget* ShortcutRowView(const ShortcutRow& shortcut, QWidget* parent)
{
    auto* row = new QFrame(parent);
    // This name is used in two other places: KeyboardPageStyles draws the line under it, and
    // BuildKeyboardPage finds old rows by it. Changed only here, a rebuild would add new rows
    // below the old ones.
    row->setObjectName(QStringLiteral("ShortcutRow"));
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(16, 10, 16, 10);
    grid->setHorizontalSpacing(16);
    auto* command = new QLabel(row);
    command->setObjectName(QStringLiteral("ShortcutCommand"));
    // Without this a QLabel guesses the format from the text, and a string that looks like markup
    // would be rendered instead of shown as written.
    command->setTextFormat(Qt::PlainText);
    command->setText(shortcut.Command);
    auto* keys = new QLabel(row);
    keys->setObjectName(QStringLiteral("ShortcutKeys"));
    keys->setTextFormat(Qt::PlainText);
    keys->setText(shortcut.Keys);
    SetStyleClass(keys, QStringLiteral("code"), true);
    SetStyleClass(keys, QStringLiteral("secondary"), true);
    grid->addWidget(command, 0, 0);
    grid->addWidget(keys, 0, 1);
    // The command column takes the spare width, which pushes the keys to the right edge.
    grid->setColumnStretch(0, 1);
    return row;
}

} // namespace

void BuildGitIntegrationPage(QObject* view, QWidget* slot)
{
    QLayout* page = slot->layout();
    LocalStyleSheet::Apply(slot, GitPageStyles.toString());

    // The description starts empty because the binding to MergetoolStatus supplies it and keeps it
    // current.
    SettingsCard* mergetool = SettingsPageCard(slot, QStringLiteral("Icon.Git"), QStringLiteral("Use as git mergetool"), QString());
    mergetool->setObjectName(QStringLiteral("MergetoolCard"));
    Bind(view, QStringLiteral("MergetoolStatus"), [mergetool](const QVariant& value) { mergetool->SetDescription(value.toString()); });
    mergetool->SetContent(MergetoolControl(view, mergetool));
    page->addWidget(mergetool);

    page->addWidget(MergeCommandCard(view, slot));

    page->addWidget(SettingsPageCard(
        slot, QStringLiteral("Icon.Diff"), QStringLiteral("Reviewing changes"),
        QStringLiteral("Run velmor where you would run git diff: it takes the same revisions, ranges and paths, such as velmor main...HEAD -- src")));

    // Added last, so the bar appears below the cards and does not shift them when an error comes
    // or goes.
    InfoBar* error = SettingsErrorBar(view, QStringLiteral("GitError"), QStringLiteral("Git"), slot);
    error->setObjectName(QStringLiteral("GitErrorBar"));
    page->addWidget(error);
}

void BuildKeyboardPage(QObject* view, QWidget* slot)
{
    LocalStyleSheet::Apply(slot, KeyboardPageStyles.toString());
    auto* card = new QFrame(slot);
    card->setObjectName(QStringLiteral("ShortcutCard"));
    SetStyleClass(card, QStringLiteral("card"), true);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QWidget(card);
    list->setObjectName(QStringLiteral("ShortcutList"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    cardLayout->addWidget(list);
    // The list is made once with the model, so a new data context replaces every row.
    Bind(view, QStringLiteral("Shortcuts"), [list, rows](const QVariant& value) {
        // Only direct children with the row name are removed. findChildren returns a list of its
        // own, so deleting while looping over it is fine, and a deleted widget also leaves its
        // layout. Deleting at once, not with deleteLater, means old and new rows never share the
        // list.
        for (QWidget* row : list->findChildren<QWidget*>(QStringLiteral("ShortcutRow"), Qt::FindDirectChildrenOnly))
            delete row;
        // A value that is not a list yields no items, which leaves the page with no rows. Going
        // from 20 shortcuts to 18 leaves exactly 18, since nothing is reused.
        for (const QVariant& item : value.toList())
            rows->addWidget(ShortcutRowView(item.value<ShortcutRow>(), list));
    });
    slot->layout()->addWidget(card);
}

} // namespace velmor
