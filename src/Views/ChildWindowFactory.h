#pragma once

#include "App/Settings/PlatformStyle.h"

#include <functional>

class QDialog;
class QObject;
class QWidget;

namespace velmor {

// How the main window makes the windows it opens beside itself. Each function builds a
// new window, not shown yet, as a child of `parent` (its owner); the main window decides
// when and how it shows (ChildWindows). A missing function, or one that answers none,
// opens nothing.
struct ChildWindowFactory
{
    // The settings window over the settings screen's model (a SettingsViewModel).
    std::function<QDialog*(QObject* screen, PlatformStyle look, QWidget* parent)> SettingsWindow;
    // The About window over the updates model (an UpdatesViewModel), laid out for the look.
    std::function<QDialog*(QObject* updates, PlatformStyle look, QWidget* parent)> AboutWindow;
    // The setup wizard's window over the wizard (a SetupViewModel). Its result is
    // QDialog::Accepted when the user finished asking for the inbox.
    std::function<QDialog*(QObject* wizard, QWidget* parent)> SetupWindow;

    // The application's own windows, as the start gives them to the main window.
    static ChildWindowFactory Standard();
};

} // namespace velmor
