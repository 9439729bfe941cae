/*
 * Opens the settings and About dialogs through the factory and tracks each with a QPointer, which
 * turns null by itself if the dialog is destroyed. The finished handler of each dialog schedules
 * its deletion and clears the pointer, so the next call can open a new one.
 */
#include "Views/ChildWindows.h"

#include <QDialog>

namespace velmor {

ChildWindows::ChildWindows(QWidget* mainWindow)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
{
}

QWidget* ChildWindows::Owner() const
{
    if (m_settings && m_settings->isVisible())
        return m_settings;
    return m_mainWindow;
}

void ChildWindows::ShowSettings(QObject* screen, PlatformStyle look)
{
    if (!screen) {
        // Forgotten first, so that its closing is not taken for the user's.
        if (QDialog* open = m_settings.data()) {
            m_settings = nullptr;
            open->close();
        }
        return;
    }
    // The Windows shell shows the settings inside the main window.
    if (look == PlatformStyle::Windows || m_settings || !m_factory.SettingsWindow)
        return;
    QDialog* window = m_factory.SettingsWindow(screen, look, m_mainWindow);
    if (!window)
        return;
    m_settings = window;
    // The comparison tells two ways of closing apart: after ShowSettings(nullptr) the pointer is
    // already null, so the window is deleted but SettingsClosed is not emitted.
    connect(window, &QDialog::finished, this, [this, window] {
        window->deleteLater();
        if (m_settings != window)
            return;
        m_settings = nullptr;
        emit SettingsClosed();
    });
    if (look == PlatformStyle::Kde) {
        window->open();
    } else {
        window->setWindowModality(Qt::NonModal);
        window->show();
    }
}

void ChildWindows::ShowAbout(QObject* updates, PlatformStyle look)
{
    if (m_about) {
        m_about->raise();
        m_about->activateWindow();
        return;
    }
    if (!m_factory.AboutWindow)
        return;
    // With the settings visible, the About window becomes their child and is destroyed along with
    // them.
    QDialog* window = m_factory.AboutWindow(updates, look, Owner());
    if (!window)
        return;
    m_about = window;
    connect(window, &QDialog::finished, this, [this, window] {
        window->deleteLater();
        if (m_about == window)
            m_about = nullptr;
    });
    window->open();
}

} // namespace velmor
