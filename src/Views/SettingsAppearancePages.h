#pragma once

class QObject;
class QWidget;

namespace velmor {

// The settings pages of the Appearance and Diff and merge slots. `view` is the
// SettingsView whose data context (the SettingsViewModel) the controls bind to; `slot` is
// the page's slot.
void BuildAppearancePage(QObject* view, QWidget* slot);
void BuildDiffAndMergePage(QObject* view, QWidget* slot);

} // namespace velmor
