#pragma once

#include <QDialog>

namespace velmor {

class SettingsView;
class SettingsViewModel;

// The window the settings screen shows in outside the Windows look: "Settings" at 900 × 680,
// or "Configure — Velmor" at 1100 × 760 in the KDE look, never smaller than 720 × 480. It
// has no handlers of its own: the main window decides when it opens and closes it
// (ChildWindows): owned by the main window in the macOS look, modal over it in the KDE look.
class SettingsWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsWindow(SettingsViewModel* model, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    SettingsView* View() const { return m_view; }

private:
    SettingsView* m_view;
};

} // namespace velmor
