// The main window's opening and closing: what it hands its model, the order of start-up
// around LoadAsync, and the placement saved on close.
#include "Views/MainWindow.h"

#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Foundation/Detach.h"

#include <QCloseEvent>
#include <QCoroSignal>
#include <QFileDialog>
#include <QShowEvent>

namespace velmor {

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_opened && !event->spontaneous()) {
        m_opened = true;
        OnOpened();
    }
}

void MainWindow::OnOpened()
{
    if (!m_model)
        return;
    InstallShortcuts();
    m_model->ChooseFolder = [self = QPointer(this)](QString title) -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        std::optional<QString> folder = co_await self->PickFolderAsync(std::move(title));
        co_return folder;
    };
    RestorePlacement(m_model->Settings().Window);
    m_model->SetPlatformStyle(m_platformStyle);
    ApplyTheme(m_model->Theme());
    ApplyCodeFontSize(m_model->CodeFontSize());
    connect(m_model, &ObservableObject::PropertyChanged, this, &MainWindow::OnViewModelPropertyChanged);
    connect(m_model, &MainWindowViewModel::ActiveDocumentChanging, this, &MainWindow::OnActiveDocumentChanging);
    if (m_model->ActiveDocument())
        Follow(m_model->ActiveDocument());
    Detach(m_model->LoadAsync());
}

void MainWindow::OnViewModelPropertyChanged(const QString& name)
{
    if (name == u"Theme")
        ApplyTheme(m_model->Theme());
    else if (name == u"CodeFontSize")
        ApplyCodeFontSize(m_model->CodeFontSize());
    else if (name == u"ActiveDocument")
        Follow(m_model->ActiveDocument());
}

QCoro::Task<std::optional<QString>> MainWindow::PickFolderAsync(QString title)
{
    // Not the static dialog: its nested loop would run under the caller's coroutine.
    auto* dialog = new QFileDialog(this, title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QFileDialog::finished);
    if (!guard || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog->selectedFiles().constFirst();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted() || m_closing)
        return;
    m_closing = true;
    Detach(OnClosedAsync(CurrentPlacement()));
}

QCoro::Task<> MainWindow::OnClosedAsync(WindowPlacement placement)
{
    QPointer<MainWindow> self(this);
    if (m_model) {
        // Written before the program ends; the model writes only a changed placement.
        QCoro::Task<> saving = m_model->SaveWindowPlacement(placement);
        co_await std::move(saving);
    }
    if (self && m_model) {
        disconnect(m_model, nullptr, this, nullptr);
        Follow(nullptr);
        QCoro::Task<> disposing = m_model->DisposeAsync();
        co_await std::move(disposing);
    }
    if (self)
        emit self->Closed(self->m_exitCode);
}

} // namespace velmor
