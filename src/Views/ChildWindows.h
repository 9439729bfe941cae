#pragma once

#include "App/Settings/PlatformStyle.h"
#include "Views/ChildWindowFactory.h"

#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

namespace velmor {

// The main window's settings and About windows: at most one of each, made by the factory,
// shown as the look wants and forgotten when they close. UI thread only.
class ChildWindows final : public QObject
{
    Q_OBJECT

public:
    explicit ChildWindows(QWidget* mainWindow);

    const ChildWindowFactory& Factory() const { return m_factory; }
    void SetFactory(ChildWindowFactory factory) { m_factory = std::move(factory); }

    // None forgets and closes an open settings window. Otherwise, in the Windows look or
    // with a settings window open, nothing; in the macOS look a window owned by the main
    // window, which stays usable; in the KDE look a window modal over it.
    void ShowSettings(QObject* screen, PlatformStyle look);
    // Brings an open About window forward, else opens one modally over Owner().
    void ShowAbout(QObject* updates, PlatformStyle look);

    QDialog* Settings() const { return m_settings; }
    QDialog* About() const { return m_about; }
    // Where a window opened from the main window belongs: a visible settings window, else
    // the main window.
    QWidget* Owner() const;

signals:
    // The user closed the remembered settings window.
    void SettingsClosed();

private:
    QWidget* m_mainWindow;
    ChildWindowFactory m_factory;
    QPointer<QDialog> m_settings;
    QPointer<QDialog> m_about;
};

} // namespace velmor
