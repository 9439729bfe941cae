#pragma once

#include "Views/Shell/IShellView.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QSplitter;

namespace velmor {

class ContentTabButton;
class DocumentTabsView;
class FileListView;
class LocalChangesView;
class NavRailView;
class ReviewHeaderView;
class MergeAreaView;
class ResourceRegistry;
class ReviewSectionsView;

// The main window's content in the Windows look (data context: the MainWindowViewModel).
// A 48-pixel title bar with the brand, the inbox tab and the document tabs, the file
// filter, the update pill, the settings button, the user's avatar and the caption
// buttons; below it the one page the model shows: the inbox, the start page, the merge
// page, the diff page of the active document, or the settings. Each page is a named place
// that starts empty; the views that fill it are added to its layout and named after their
// class.
class WindowsShellView final : public QWidget, public IShellView
{
    Q_OBJECT

public:
    // The registry must outlive the shell (the diff control paints from it).
    explicit WindowsShellView(const ResourceRegistry& resources, QWidget* parent = nullptr);
    ~WindowsShellView() override;

    QWidget* View() override { return this; }
    void SetModel(QObject* model) override;
    velmor::CompareBarView* CompareBarPart() const override { return m_compareBar; }
    velmor::StatusBarView* StatusBarPart() const override { return m_statusBar; }
    velmor::DiffAreaView* DiffAreaPart() const override { return m_diffArea; }
    QWidget* TitleBar() const override { return m_titleBar; }
    void SetCaptionButtonsVisible(bool visible) override;

    DocumentTabsView* DocumentTabs() const { return m_documentTabs; }
    ContentTabButton* InboxTab() const { return m_inboxTab; }
    QLineEdit* TitleFilterBox() const { return m_filterBox; }

    // The places of the workspace pages (each with an empty vertical layout) and of the
    // diff page's parts. Pages whose views take another data context than the window's
    // model set it themselves.
    QWidget* InboxPage() const { return m_inboxPage; }
    QWidget* StartPage() const { return m_startPage; }
    QWidget* MergePage() const { return m_mergePage; }
    MergeAreaView* MergeArea() const { return m_mergeArea; }
    QWidget* DiffPage() const { return m_diffPage; }
    QWidget* SettingsPage() const { return m_settingsPage; }
    // Diff page: the side column (section rail, local-changes sidebar), the review
    // header above the compare bar, the file list left of the diff, and the review
    // section pages in place of both.
    QWidget* SideColumn() const { return m_sideColumn; }
    QWidget* ReviewHeaderSlot() const { return m_reviewHeaderSlot; }
    QWidget* FileListSlot() const { return m_fileListSlot; }
    QWidget* ReviewSectionsSlot() const { return m_reviewSectionsSlot; }
    // The overview, updates, commits and threads pages, in their slot.
    ReviewSectionsView* ReviewSections() const { return m_reviewSections; }
    QWidget* AvatarSlot() const { return m_avatarSlot; }
    // The changed files, in the file-list place.
    FileListView* FileList() const { return m_fileList; }
    // The local-changes sidebar, in the side column while the document shows local changes.
    LocalChangesView* LocalChanges() const { return m_localChanges; }
    velmor::NavRailView* NavRail() const { return m_navRail; }
    velmor::ReviewHeaderView* ReviewHeader() const { return m_reviewHeader; }

    // `view`'s data context follows the model's active document (none without one).
    void FollowActiveDocument(QWidget* view);

private:
    QWidget* BuildTitleBar();
    QWidget* BuildWorkspace(const ResourceRegistry& resources);
    QWidget* BuildDiffPage(const ResourceRegistry& resources);
    QWidget* BuildCaptionButtons();

    QWidget* m_titleBar = nullptr;
    ContentTabButton* m_inboxTab = nullptr;
    DocumentTabsView* m_documentTabs = nullptr;
    QLineEdit* m_filterBox = nullptr;
    QPushButton* m_updateButton = nullptr;
    QPushButton* m_settingsButton = nullptr;
    QWidget* m_avatarSlot = nullptr;
    QWidget* m_captionButtons = nullptr;
    QWidget* m_inboxPage = nullptr;
    QWidget* m_startPage = nullptr;
    QWidget* m_mergePage = nullptr;
    MergeAreaView* m_mergeArea = nullptr;
    QWidget* m_diffPage = nullptr;
    QWidget* m_settingsPage = nullptr;
    QWidget* m_sideColumn = nullptr;
    QWidget* m_reviewHeaderSlot = nullptr;
    QWidget* m_fileListSlot = nullptr;
    FileListView* m_fileList = nullptr;
    LocalChangesView* m_localChanges = nullptr;
    velmor::NavRailView* m_navRail = nullptr;
    velmor::ReviewHeaderView* m_reviewHeader = nullptr;
    QWidget* m_reviewSectionsSlot = nullptr;
    ReviewSectionsView* m_reviewSections = nullptr;
    QSplitter* m_filesSplitter = nullptr;
    velmor::CompareBarView* m_compareBar = nullptr;
    velmor::StatusBarView* m_statusBar = nullptr;
    velmor::DiffAreaView* m_diffArea = nullptr;
};

} // namespace velmor
