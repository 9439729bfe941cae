#pragma once

#include <QWidget>

class QPushButton;

namespace velmor {

class ContentTabButton;
class ItemsHost;

// The strip of document tabs (data context: the MainWindowViewModel): one tab per
// document, the settings tab while the settings show as a tab, and the new-tab button.
// Every click runs a command of the window's model. The strip never asks for more width
// than it gets: short of room its tabs shrink evenly to their smallest, eliding their
// texts, and then it clips them on the right.
class DocumentTabsView final : public QWidget
{
    Q_OBJECT

public:
    explicit DocumentTabsView(QWidget* parent = nullptr);

    ItemsHost* Tabs() const { return m_tabs; }
    ContentTabButton* SettingsTab() const { return m_settingsTab; }
    QPushButton* CloseSettingsTabButton() const { return m_closeSettingsTabButton; }
    QPushButton* NewTabButton() const { return m_newTabButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceStrip();

    QWidget* m_strip;
    ItemsHost* m_tabs;
    ContentTabButton* m_settingsTab;
    QPushButton* m_closeSettingsTabButton;
    QPushButton* m_newTabButton;
};

} // namespace velmor
