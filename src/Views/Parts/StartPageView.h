#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace velmor {

class InfoBar;

// The page of a new tab (data context: the tab's StartPageViewModel): open a folder, go to
// the inbox, paste or type a pull request's address or a folder's path, reopen a recent
// repository or pull request, follow up on what review agents left, reopen a closed tab.
// The whole page takes drops of folders and links. It holds no state: what it shows comes
// from bindings, and every action is the view model's.
class StartPageView final : public QWidget
{
    Q_OBJECT

public:
    explicit StartPageView(QWidget* parent = nullptr);
    ~StartPageView() override;

    InfoBar* LaunchBanner() const { return m_launchBanner; }
    InfoBar* StartError() const { return m_startError; }
    QPushButton* OpenFolderButton() const { return m_openFolderButton; }
    QPushButton* InboxButton() const { return m_inboxButton; }
    QLineEdit* LinkBox() const { return m_linkBox; }
    QWidget* RecentList() const { return m_recentList; }
    QWidget* ActivityList() const { return m_activityList; }
    QWidget* ClosedList() const { return m_closedList; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* BuildTop();
    QWidget* BuildOpenings(QWidget* parent);
    QWidget* BuildDropZone(QWidget* parent);
    QWidget* BuildCards();
    QWidget* BuildHints();
    // A card with its header (a title and what `addition` adds at the right), its empty
    // caption and its list.
    QWidget* BuildCard(const QString& title, QWidget* header, const QString& emptyName, const QString& emptyText,
                       const QString& hasItems, QWidget* list, int spacing);
    // Replaces `list`'s rows with one view per row of the value.
    void ShowRows(QWidget* list, const QVariantList& rows);
    void OpenLink();

    InfoBar* m_launchBanner = nullptr;
    InfoBar* m_startError = nullptr;
    QPushButton* m_openFolderButton = nullptr;
    QPushButton* m_inboxButton = nullptr;
    QLineEdit* m_linkBox = nullptr;
    QWidget* m_recentList = nullptr;
    QWidget* m_activityList = nullptr;
    QWidget* m_closedList = nullptr;
};

} // namespace velmor
