#pragma once

class QObject;
class QWidget;

namespace velmor {

// The settings pages of the Git integration and Keyboard slots. `view` is the
// SettingsView whose data context (the SettingsViewModel) the controls bind to; `slot` is
// the page's slot.
void BuildGitIntegrationPage(QObject* view, QWidget* slot);
void BuildKeyboardPage(QObject* view, QWidget* slot);

} // namespace velmor
