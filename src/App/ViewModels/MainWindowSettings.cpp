// The main window's settings screen.
#include "App/ViewModels/MainWindowViewModel.h"

#include "App/Ui/RelayCommand.h"
#include "App/ViewModels/SettingsViewModel.h"
#include "App/ViewModels/UpdatesViewModel.h"
#include "Foundation/Detach.h"
#include "Foundation/OperationCanceledException.h"

#include <QPointer>

namespace velmor {

// The settings count as a tab only under the Windows style and while a screen exists; under other
// styles the screen may be open and this is still false.
bool MainWindowViewModel::HasSettingsTab() const
{
    return m_settingsScreen != nullptr && m_platformStyle == velmor::PlatformStyle::Windows;
}

void MainWindowViewModel::SetSettingsScreen(SettingsViewModel* screen)
{
    // Taken before SetField overwrites the member, or the old screen could no longer be reached to
    // delete it.
    SettingsViewModel* previous = m_settingsScreen;
    if (!SetField(m_settingsScreen, screen, "SettingsScreen", {"IsSettingsShown", "HasSettingsTab"}))
        return;
    // Views let go of the old screen through the notification above; a command of its own
    // may still be running (Close), so it goes once control is back in the event loop.
    if (previous)
        previous->deleteLater();
}

void MainWindowViewModel::OpenSettings()
{
    // A screen that is already open is kept with its state, so opening again only brings it to the
    // front where it has a tab.
    if (!m_settingsScreen) {
        // The callbacks below may run after this window model is gone: reading then yields the
        // default settings, and a change ends as a cancellation rather than as a success.
        const QPointer<MainWindowViewModel> self(this);
        auto* screen = new SettingsViewModel(
            [self] { return self ? self->Settings() : AppSettings::Default(); },
            [self](SettingsChange change) -> QCoro::Task<> {
                if (!self)
                    throw OperationCanceledException();
                QCoro::Task<> applying = self->ApplySettingsAsync(std::move(change));
                co_await std::move(applying);
            },
            m_locator, m_gitConfig, m_accountSession, m_platformStyle, m_executable, m_updates, this);
        connect(screen, &SettingsViewModel::CloseRequested, this, &MainWindowViewModel::CloseSettings);
        connect(screen, &SettingsViewModel::SetupRequested, this, &MainWindowViewModel::SetupRequested);
        connect(screen, &SettingsViewModel::AboutRequested, this, &MainWindowViewModel::AboutRequested);
        // The screen must be set first, because HasSettingsTab on the next line reads it and would
        // answer false.
        SetSettingsScreen(screen);
        SetIsSettingsActive(HasSettingsTab());
        Detach(screen->LoadAsync());
        return;
    }
    SetIsSettingsActive(HasSettingsTab());
}

void MainWindowViewModel::CloseSettings()
{
    // The flag goes first, so that the settings are not the active page at a moment when there is
    // no screen to show.
    SetIsSettingsActive(false);
    SetSettingsScreen(nullptr);
}

Command* MainWindowViewModel::OpenSettingsCommand()
{
    return CommandOnce(m_openSettingsCommand, [this] { return new RelayCommand([this](const QVariant&) { OpenSettings(); }); });
}

Command* MainWindowViewModel::CloseSettingsCommand()
{
    return CommandOnce(m_closeSettingsCommand, [this] { return new RelayCommand([this](const QVariant&) { CloseSettings(); }); });
}

// --- Updates and about ---

void MainWindowViewModel::OpenUpdateSettings()
{
    OpenSettings();
    if (m_settingsScreen)
        m_settingsScreen->SetPage(SettingsPage::Updates);
}

void MainWindowViewModel::OpenAbout()
{
    // Under Windows the updates page of the settings serves as the about page; other styles leave
    // it to whoever listens to AboutRequested.
    if (m_platformStyle == velmor::PlatformStyle::Windows)
        OpenUpdateSettings();
    else
        emit AboutRequested();
}

void MainWindowViewModel::CheckForUpdates()
{
    // The Kde style checks without opening the settings; the others show the updates page before
    // the check starts.
    if (m_platformStyle != velmor::PlatformStyle::Kde)
        OpenUpdateSettings();
    Command* check = m_updates->CheckCommand();
    if (check->CanExecute())
        check->Execute();
}

Command* MainWindowViewModel::OpenUpdateSettingsCommand()
{
    return CommandOnce(m_openUpdateSettingsCommand, [this] { return new RelayCommand([this](const QVariant&) { OpenUpdateSettings(); }); });
}

Command* MainWindowViewModel::OpenAboutCommand()
{
    return CommandOnce(m_openAboutCommand, [this] { return new RelayCommand([this](const QVariant&) { OpenAbout(); }); });
}

Command* MainWindowViewModel::CheckForUpdatesCommand()
{
    return CommandOnce(m_checkForUpdatesCommand, [this] { return new RelayCommand([this](const QVariant&) { CheckForUpdates(); }); });
}

} // namespace velmor
