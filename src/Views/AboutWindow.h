#pragma once

#include "App/Settings/PlatformStyle.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace velmor {

// What runs: the mark, the version, the channel and architecture, the update check with
// its buttons, the maker's line and, in the KDE look, the components. Its data context is
// the main window's UpdatesViewModel, so the status follows every check. One window holds
// two layouts: a compact centred one (Windows and macOS looks, 420 wide) and a tabbed one
// (KDE look, 640 wide); the window is as tall as what it shows and not resizable.
class AboutWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit AboutWindow(PlatformStyle look, QWidget* parent = nullptr);

    static constexpr int CompactWidth = 420;
    static constexpr int TabbedWidth = 640;

    // The close button's click: closes without a result.
    void OnClose() { reject(); }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildCompactLayout();
    QWidget* BuildTabbedLayout();
    QWidget* BuildAboutTab();
    QWidget* BuildComponentsTab();
    // The height the content needs at the window's width.
    void FitHeight();

    QWidget* m_macLayout = nullptr;
    QLabel* m_macStatus = nullptr;
    QWidget* m_kdeLayout = nullptr;
    QPushButton* m_closeButton = nullptr;
    QTabWidget* m_kdeTabs = nullptr;
    QLabel* m_kdeStatus = nullptr;
    QVBoxLayout* m_components = nullptr;
};

} // namespace velmor
