// The main window's keyboard shortcuts: which command serves each catalog id, the key
// bindings of modified gestures, plain letter and bracket keys while nobody types, and the
// status bar's hints.
#include "Views/MainWindow.h"

#include "App/Commands/CommandCatalog.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Ui/RelayCommand.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Views/Parts/CompareBarView.h"
#include "Views/Parts/DiffAreaView.h"
#include "Views/Parts/StatusBarView.h"
#include "Views/Shell/IShellView.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <functional>

namespace velmor {

namespace {

// The gesture a key event makes; the keypad's Enter counts as Return.
QKeyCombination Pressed(const QKeyEvent& event)
{
    // Gestures are compared by plain equality, so the keypad modifier is dropped here: Ctrl with
    // the keypad's Enter then equals Ctrl+Return.
    const auto key = Qt::Key(event.key());
    return QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, key == Qt::Key_Enter ? Qt::Key_Return : key);
}

// A command of the model's that may go away before the binding does.
// A command that reaches, when asked, the command `selected` finds then.
std::shared_ptr<Command> Through(std::function<Command*()> selected)
{
    // Both lambdas ask `selected` afresh, so the command follows whatever is current at that
    // moment. When it finds none, running does nothing and CanExecute is false. Running does not
    // test CanExecute itself; the key handlers below do that before they call it.
    return std::make_shared<RelayCommand>([selected](const QVariant&) {
        if (Command* command = selected())
            command->Execute();
    }, [selected](const QVariant&) {
        const Command* command = selected();
        return command && command->CanExecute();
    });
}

// For a command that is fixed when the binding is made. A null command gives null rather than an
// empty wrapper, so InstallShortcuts binds nothing for it.
std::shared_ptr<Command> Forward(Command* command)
{
    if (!command)
        return nullptr;
    // The QPointer turns null when the command object is destroyed; a binding still holding this
    // wrapper then just cannot run.
    return Through([command = QPointer(command)]() -> Command* { return command; });
}

} // namespace

// The commands hold the window and look up its diff at each use, so they keep working when
// ApplyPlatform puts another shell in place.
void MainWindow::CreateOwnCommands()
{
    // Pairs an action on the diff with the condition for it. Without a diff the condition is false
    // and the action is skipped.
    const auto onDiff = [this](auto action, auto canRun) {
        return std::make_shared<RelayCommand>([this, action](const QVariant&) {
            if (DiffView* diff = Diff())
                action(*diff);
        }, [this, canRun](const QVariant&) {
            const DiffView* diff = Diff();
            return diff && canRun(*diff);
        });
    };
    const auto always = [](const DiffView&) { return true; };
    // Staging a hunk is refused even through its modified gesture while the user types.
    const auto staging = [this](DiffStagingMode mode) { return [this, mode](const DiffView& diff) { return !IsTyping() && diff.StagingMode() == mode; }; };
    // The two staging commands need different staging modes, so at most one of them can run at a
    // time. If both have the same gesture, the search for the first runnable command picks the
    // right one.
    m_ownCommands = {
        {AppCommandId::NextChange, onDiff([](DiffView& diff) { diff.GoToChange(true); }, always)},
        {AppCommandId::PreviousChange, onDiff([](DiffView& diff) { diff.GoToChange(false); }, always)},
        {AppCommandId::Comment, onDiff([](DiffView& diff) { diff.StartComment(); }, always)},
        {AppCommandId::StageHunk, onDiff([](DiffView& diff) { diff.RequestStaging(StagingAction::Stage); }, staging(DiffStagingMode::Unstaged))},
        {AppCommandId::UnstageHunk, onDiff([](DiffView& diff) { diff.RequestStaging(StagingAction::Unstage); }, staging(DiffStagingMode::Staged))},
    };
}

// Null while there is no shell or the shell has no diff area, so a caller has to test the result.
DiffView* MainWindow::Diff() const
{
    return m_shell && m_shell->DiffAreaPart() ? m_shell->DiffAreaPart()->DiffView() : nullptr;
}

// The result is null only without a model. With a model but no active document there is still a
// command, which cannot run until a document becomes active; a binding therefore outlives tab
// changes without being installed again.
std::shared_ptr<Command> MainWindow::ForActiveDocument(Command* (DocumentViewModel::*select)()) const
{
    if (!m_model)
        return nullptr;
    return Through([model = QPointer(m_model), select]() -> Command* {
        DocumentViewModel* document = model ? model->ActiveDocument() : nullptr;
        return document ? (document->*select)() : nullptr;
    });
}

// Like ForActiveDocument, it gives a command even while the active document is of another kind;
// that command simply reports that it cannot run.
std::shared_ptr<Command> MainWindow::ForLocal(Command* (LocalChangesViewModel::*select)()) const
{
    if (!m_model)
        return nullptr;
    // Only a local-changes document: another kind may hold a local panel too.
    return Through([model = QPointer(m_model), select]() -> Command* {
        DocumentViewModel* document = model ? model->ActiveDocument() : nullptr;
        LocalChangesViewModel* local = document && document->IsLocal() ? document->Local() : nullptr;
        return local ? (local->*select)() : nullptr;
    });
}

// The window's own commands are searched first and keep their identity between calls. Those from
// the switch are built anew each time, so two results for one id must not be compared by pointer.
std::shared_ptr<Command> MainWindow::CommandFor(AppCommandId id) const
{
    for (const auto& [ownId, command] : m_ownCommands) {
        if (ownId == id)
            return command;
    }
    using Id = AppCommandId;
    switch (id) {
    case Id::NextFile: return ForActiveDocument(&DocumentViewModel::NextFileCommand);
    case Id::PreviousFile: return ForActiveDocument(&DocumentViewModel::PreviousFileCommand);
    case Id::ToggleViewed: return ForActiveDocument(&DocumentViewModel::ToggleViewedCommand);
    case Id::ToggleLayout: return ForActiveDocument(&DocumentViewModel::ToggleLayoutCommand);
    case Id::ToggleWhitespace: return ForActiveDocument(&DocumentViewModel::ToggleWhitespaceCommand);
    case Id::Refresh: return ForActiveDocument(&DocumentViewModel::RefreshCommand);
    case Id::UndoDiscard: return ForLocal(&LocalChangesViewModel::UndoCommand);
    case Id::Commit: return ForLocal(&LocalChangesViewModel::CommitCommand);
    case Id::CommitAndPush: return ForLocal(&LocalChangesViewModel::CommitAndPushCommand);
    // Read by property name: a missing property or one of another type yields a null pointer,
    // which Forward turns into no command.
    case Id::OpenSettings: return m_model ? Forward(m_model->property("OpenSettingsCommand").value<Command*>()) : nullptr;
    case Id::NewTab: return m_model ? Forward(m_model->NewTabCommand()) : nullptr;
    case Id::ReopenClosedTab: return m_model ? Forward(m_model->ReopenClosedTabCommand()) : nullptr;
    // The comment composer handles its own gestures.
    default: return nullptr;
    }
}

// Needs the model to be set for a full result: before that only the window's own commands are
// found and bound. It may run again, since the old bindings are cleared first.
void MainWindow::InstallShortcuts()
{
    m_keyBindings.clear();
    for (const AppShortcut& shortcut : CommandCatalog::For(m_platformStyle)) {
        const std::shared_ptr<Command> command = CommandFor(shortcut.Id);
        if (!command)
            continue;
        // Only modified gestures are stored. Plain ones are looked up at each press by
        // PlainCommandFor, because whether they count depends on where the focus is.
        for (const QKeyCombination gesture : shortcut.ModifiedGestures())
            m_keyBindings.push_back(KeyBinding{gesture, shortcut.Id, command});
    }
    if (m_shell)
        m_shell->CompareBarPart()->ApplyShortcutTips(m_platformStyle);
    ShowHints();
}

void MainWindow::ShowHints()
{
    if (!m_shell)
        return;
    std::vector<AppCommandId> ids;
    // A local-changes document shows its fixed list of hints unfiltered; with any other document,
    // or none, the review hints are filtered by what can be served.
    if (m_followed && m_followed->IsLocal()) {
        const std::span<const AppCommandId> local = CommandCatalog::LocalHints();
        ids.assign(local.begin(), local.end());
    } else {
        for (const AppCommandId id : CommandCatalog::ReviewHints()) {
            // PostComment is kept by name because the comment composer serves it and CommandFor
            // returns null for it. The test is whether a command exists, not whether it can run
            // now, so hints do not come and go with each command's state.
            if (id == AppCommandId::PostComment || CommandFor(id))
                ids.push_back(id);
        }
    }
    m_shell->StatusBarPart()->SetHints(CommandCatalog::Hints(m_platformStyle, ids));
}

bool MainWindow::IsTyping() const
{
    const QWidget* focused = QApplication::focusWidget();
    // Focus in another window, such as a dialog, does not count as typing in this one.
    if (!focused || focused->window() != this)
        return false;
    if (qobject_cast<const QLineEdit*>(focused) || qobject_cast<const QAbstractSpinBox*>(focused))
        return true;
    // An editable combo box holds the focus itself in place of its inner line edit, so the test
    // above does not catch it.
    if (const auto* combo = qobject_cast<const QComboBox*>(focused))
        return combo->isEditable();
    // A read-only text takes no input, so letters pressed in it still work as shortcuts.
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focused))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(focused))
        return !rich->isReadOnly();
    return false;
}

// Finds the command without running it, so that eventFilter can also use it to decide whether to
// claim a key.
std::shared_ptr<Command> MainWindow::PlainCommandFor(QKeyCombination pressed) const
{
    if (!AppShortcut::IsPlain(pressed) || IsTyping())
        return nullptr;
    // A gesture whose command cannot run leaves the key to a later shortcut with it.
    for (const AppShortcut& shortcut : CommandCatalog::For(m_platformStyle)) {
        for (const QKeyCombination gesture : shortcut.PlainGestures()) {
            if (gesture != pressed)
                continue;
            if (std::shared_ptr<Command> command = CommandFor(shortcut.Id); command && command->CanExecute())
                return command;
        }
    }
    return nullptr;
}

// False tells the caller that the key was not used and may travel on.
bool MainWindow::OnKeyDown(const QKeyEvent& event)
{
    const std::shared_ptr<Command> command = PlainCommandFor(Pressed(event));
    if (!command)
        return false;
    command->Execute();
    return true;
}

// Typing does not block modified gestures here; a command that must wait for it, such as staging,
// refuses through its own CanExecute.
std::shared_ptr<Command> MainWindow::BindingFor(QKeyCombination pressed) const
{
    // In id order: the first binding of the gesture whose command can run.
    for (const KeyBinding& binding : m_keyBindings) {
        if (binding.Gesture == pressed && binding.Command->CanExecute())
            return binding.Command;
    }
    return nullptr;
}

// Qt offers a key as ShortcutOverride first and sends the KeyPress afterwards. The first pass only
// claims the key; the second looks the command up again and runs it, so a command that stopped
// being runnable in between is not executed.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only what reaches the window itself: a key the focused widget did not take.
    const QEvent::Type type = event->type();
    if (watched != this || (type != QEvent::ShortcutOverride && type != QEvent::KeyPress))
        return QWidget::eventFilter(watched, event);
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        // Claimed, so that the key comes back as a press rather than to another shortcut.
        if (!BindingFor(Pressed(key)) && !PlainCommandFor(Pressed(key)))
            return false;
        event->accept();
        return true;
    }
    // Modified bindings come before plain gestures, in the press as in the claim above.
    if (const std::shared_ptr<Command> command = BindingFor(Pressed(key))) {
        command->Execute();
        return true;
    }
    return OnKeyDown(key);
}

} // namespace velmor
