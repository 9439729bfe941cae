// The main window's opening and closing: what it hands its model, the order of start-up
// around LoadAsync, its child windows, the unpublished comments settled before a close,
// the placement saved on close and the code the program ends with.
#include "Views/MainWindow.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Ui/Command.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/Setup/SetupViewModel.h"
#include "App/ViewModels/UpdatesViewModel.h"
#include "Foundation/Detach.h"
#include "Foundation/OperationCanceledException.h"
#include "Views/ChildWindows.h"
#include "Views/CrashReportsWindow.h"
#include "Views/Parts/DiffAreaView.h"
#include "Views/SetupWindow.h"
#include "Views/Shell/IShellView.h"
#include "Views/UnpublishedCommentsWindow.h"

#include <QCloseEvent>
#include <QCoroSignal>
#include <QDialog>
#include <QFileDialog>
#include <QShowEvent>

namespace velmor {

namespace {

// Null both for a property that does not exist and for one that holds no object, so callers need a
// single test.
QObject* ObjectProperty(const QObject* owner, const char* name)
{
    const QVariant value = owner->property(name);
    return value.isValid() ? value.value<QObject*>() : nullptr;
}

} // namespace

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. The flag is set before OnOpened runs, so a further show cannot connect the signals
    // or start the load a second time.
    if (!m_opened && !event->spontaneous()) {
        m_opened = true;
        OnOpened();
    }
}

// Runs once, at the first show. The model must be set by then: without one it returns at once, and
// a later show does not try again. The load comes last, so that the callbacks and connections are
// in place for whatever the model asks or announces while loading.
void MainWindow::OnOpened()
{
    if (!m_model)
        return;
    InstallShortcuts();
    // The captures of a coroutine lambda live in the lambda object, not in the coroutine's frame,
    // so here and in the callbacks below nothing captured is read after the co_await. When the
    // window is gone, each callback gives its refusing answer.
    m_model->ChooseFolder = [self = QPointer(this)](QString title) -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        std::optional<QString> folder = co_await self->PickFolderAsync(std::move(title));
        co_return folder;
    };
    // The prompts belong to a visible settings window, else to this one.
    m_model->AskAboutUnpublishedComments = [self = QPointer(this)](int count) -> QCoro::Task<UnpublishedCommentsChoice> {
        if (!self)
            co_return UnpublishedCommentsChoice::Cancel;
        const UnpublishedCommentsChoice choice = co_await UnpublishedCommentsWindow::AskAsync(count, self->m_children->Owner());
        co_return choice;
    };
    m_model->AskToSendCrashReports = [self = QPointer(this)](int count) -> QCoro::Task<std::optional<CrashReportsChoice>> {
        if (!self)
            co_return std::nullopt;
        const std::optional<CrashReportsChoice> choice = co_await CrashReportsWindow::AskAsync(count, self->m_children->Owner());
        co_return choice;
    };
    // Release notes and downloads open through the launcher, which opens https pages only.
    m_model->Updates()->OpenUrl = [self = QPointer(this)](QUrl address) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        // Copied into the coroutine's frame, so a SetLauncher during the wait does not disturb
        // this opening.
        const UrlLauncher launcher = self->m_launcher;
        const bool opened = co_await launcher.OpenAsync(address.toString());
        co_return opened;
    };
    connect(m_model, &MainWindowViewModel::AboutRequested, this, &MainWindow::OnAboutRequested);
    RestorePlacement(m_model->Settings().Window);
    m_model->SetPlatformStyle(m_platformStyle);
    // Theme and font size are applied once by hand; PropertyChanged, connected just below, carries
    // only later changes.
    ApplyTheme(m_model->Theme());
    ApplyCodeFontSize(m_model->CodeFontSize());
    connect(m_model, &ObservableObject::PropertyChanged, this, &MainWindow::OnViewModelPropertyChanged);
    connect(m_model, &MainWindowViewModel::ActiveDocumentChanging, this, &MainWindow::OnActiveDocumentChanging);
    connect(m_model, &MainWindowViewModel::RevealRequested, this, &MainWindow::OnRevealRequested);
    connect(m_model, &MainWindowViewModel::ExitRequested, this, &MainWindow::OnExitRequested);
    // Asked for from the settings: shown without waiting.
    connect(m_model, &MainWindowViewModel::SetupRequested, this, [this] { Detach(ShowSetupAsync()); });
    // A document that was active before the connection was made raises no change here, so it is
    // followed explicitly.
    if (m_model->ActiveDocument())
        Follow(m_model->ActiveDocument());
    Detach(LoadAndOfferSetupAsync());
}

// The window may be destroyed while either wait lasts, so after each one it is reached only
// through `self`.
QCoro::Task<> MainWindow::LoadAndOfferSetupAsync()
{
    const QPointer<MainWindow> self(this);
    QCoro::Task<> loading = m_model->LoadAsync();
    co_await std::move(loading);
    if (self && self->m_model && self->m_model->OffersSetup()) {
        QCoro::Task<> showing = self->ShowSetupAsync();
        co_await std::move(showing);
    }
}

QCoro::Task<> MainWindow::ShowSetupAsync()
{
    // Without a factory for the wizard's window or without a model nothing is shown, and
    // OnSetupClosed is not called.
    const std::function<QDialog*(QObject*, QWidget*)> make = m_children->Factory().SetupWindow;
    if (!m_model || !make)
        co_return;
    const QPointer<MainWindow> self(this);
    // The wizard belongs to its window and goes with it.
    SetupViewModel* wizard = m_model->CreateSetup();
    QDialog* window = make(wizard, m_children->Owner());
    if (!window) {
        // Until setParent below, the wizard has no other owner here, so it is deleted by hand when
        // no window came of it.
        delete wizard;
        co_return;
    }
    wizard->setParent(window);
    if (auto* setup = qobject_cast<SetupWindow*>(window))
        setup->SetLauncher(m_launcher);
    const QPointer<QDialog> guard(window);
    // The wait is prepared before open(), so that a finish right after opening is not missed.
    auto finished = qCoro(window, &QDialog::finished);
    window->open();
    const int result = co_await std::move(finished);
    if (guard) {
        // The wizard is a child of the window and dies with it, so the data context is cleared
        // first, while both still exist.
        SetDataContext(window, nullptr);
        window->deleteLater();
    }
    if (self && self->m_model)
        self->m_model->OnSetupClosed(result == QDialog::Accepted);
}

// Connected only in OnOpened, after its check, so the model is there. Names not listed here are
// ignored.
void MainWindow::OnViewModelPropertyChanged(const QString& name)
{
    if (name == u"Theme")
        ApplyTheme(m_model->Theme());
    else if (name == u"CodeFontSize")
        ApplyCodeFontSize(m_model->CodeFontSize());
    else if (name == u"SettingsScreen")
        ShowSettingsWindow(ObjectProperty(m_model, "SettingsScreen"));
    else if (name == u"ActiveDocument")
        Follow(m_model->ActiveDocument());
}

QCoro::Task<std::optional<QString>> MainWindow::PickFolderAsync(QString title)
{
    // Not the static dialog: its nested loop would run under the caller's coroutine.
    auto* dialog = new QFileDialog(this, title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // The dialog deletes itself once closed; nothing here may delete it as well.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QFileDialog::finished);
    // The guard is tested before the dialog is read, as the dialog is a child of the window and
    // goes with it. An accepted dialog with no selection counts as cancelled.
    if (!guard || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog->selectedFiles().constFirst();
}

void MainWindow::ShowSettingsWindow(QObject* screen)
{
    m_children->ShowSettings(screen, m_platformStyle);
}

void MainWindow::OnSettingsWindowClosed()
{
    // The user closed the window: the model leaves its settings screen too.
    if (!m_model)
        return;
    // Reached by property name; when the command is missing or cannot run, nothing happens.
    if (auto* close = qobject_cast<Command*>(ObjectProperty(m_model, "CloseSettingsCommand")); close && close->CanExecute())
        close->Execute();
}

void MainWindow::OnAboutRequested()
{
    // About opens without a model too, then with no updates to show.
    m_children->ShowAbout(m_model ? m_model->Updates() : nullptr, m_platformStyle);
}

void MainWindow::OnRevealRequested(int side, int line)
{
    // After the layout and painting that the request's own changes set off.
    m_uiContext.PostLow([self = QPointer(this), side, line] {
        // The shell is looked up when the posted work runs, not when it was asked for, since
        // either the window or its shell may have gone by then. Side 1 is the right one; any other
        // value means the left.
        if (self && self->m_shell)
            self->m_shell->DiffAreaPart()->DiffView()->RevealLine(side == 1 ? DiffSide::Right : DiffSide::Left, line);
    });
}

void MainWindow::OnExitRequested(const MergeFinishedEventArgs& args)
{
    Exit(args.ExitCode);
}

// The flags are set before close(), because closeEvent reads m_exiting to skip the question about
// comments and to keep this code. After Exit(0), a later Exit(1) returns at once and the program
// still ends with 0.
void MainWindow::Exit(int exitCode)
{
    if (m_exiting)
        return;
    m_exiting = true;
    m_exitCode = exitCode;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Once m_closing is set, a further close event must not start the saving and disposal again.
    if (!event->isAccepted() || m_closing)
        return;
    // The question is asked asynchronously, so this close is refused. When the comments are
    // settled, the coroutine calls close() again, and m_commentsSettled lets that one through.
    if (m_model && !m_exiting && !m_commentsSettled && !m_shuttingDown && m_model->HasUnpublishedComments()) {
        event->ignore();
        Detach(CloseOnceCommentsAreSettledAsync());
        return;
    }
    m_closing = true;
    // A merge that git's merge tool still waits for ends as an aborted one.
    if (m_model && !m_exiting && m_model->IsMergetoolPending()) {
        m_exiting = true;
        m_exitCode = 1;
    }
    // The placement is read now, while the window still has its geometry, and handed over by
    // value.
    Detach(OnClosedAsync(CurrentPlacement()));
}

// m_settling stops a second close, made while the question is still open, from asking it twice.
QCoro::Task<> MainWindow::CloseOnceCommentsAreSettledAsync()
{
    if (m_settling || !m_model)
        co_return;
    m_settling = true;
    QPointer<MainWindow> self(this);
    bool settled = false;
    std::exception_ptr failure;
    try {
        // A cancelled question leaves `settled` false: the window stays open and the next close
        // asks again.
        settled = co_await m_model->SettleUnpublishedCommentsAsync();
    } catch (const OperationCanceledException&) {
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_settling = false;
    m_commentsSettled = settled;
    // Reported only after m_settling is reset, so the window can already be closed again by then.
    if (failure)
        ReportUnobservedFailure(failure);
    if (settled)
        close();
}

// The order matters: the placement is saved while the model still works, the window lets go of the
// model, the model is disposed, and only then does Closed announce the exit code.
QCoro::Task<> MainWindow::OnClosedAsync(WindowPlacement placement)
{
    QPointer<MainWindow> self(this);
    if (m_model) {
        // Written before the program ends; the model writes only a changed placement.
        QCoro::Task<> saving = m_model->SaveWindowPlacement(placement);
        co_await std::move(saving);
    }
    // `self` is tested first, so m_model is not read from a window destroyed during the save.
    if (self && m_model) {
        // Cut before disposal, so that changes the model announces while shutting down no longer
        // reach the window.
        disconnect(m_model, nullptr, this, nullptr);
        Follow(nullptr);
        m_model->Updates()->OpenUrl = nullptr;
        QCoro::Task<> disposing = m_model->DisposeAsync();
        co_await std::move(disposing);
    }
    if (self)
        emit self->Closed(self->m_exitCode);
}

} // namespace velmor
