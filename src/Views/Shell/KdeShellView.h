#pragma once

#include "Views/Shell/IShellView.h"

#include <QWidget>

class QSplitter;

namespace velmor {

class DocumentTabsView;
class FileListView;
class InfoBar;
class KdeMenuBar;
class LocalChangesView;
class MergeAreaView;
class ResourceRegistry;

// The main window's content in the KDE look (data context: the MainWindowViewModel), laid
// out like a classic desktop program inside the window manager's frame: the menu bar, the
// document tabs, the update banner, the compare bar across the window, the one page the
// model shows (inbox, start page, merge or diff) and the status bar with its update slot.
// The bars show only on the diff page, whose left column (section rail over the file list
// or the local-changes panel) a splitter divides from the review header and the diff.
class KdeShellView final : public QWidget, public IShellView
{
    Q_OBJECT

public:
    // The left column's starting width and the splitter's.
    static constexpr int LeftColumnWidth = 290;
    static constexpr int SplitterWidth = 4;

    // The registry must outlive the shell (the diff control paints from it).
    explicit KdeShellView(const ResourceRegistry& resources, QWidget* parent = nullptr);
    ~KdeShellView() override;

    QWidget* View() override { return this; }
    void SetModel(QObject* model) override;
    velmor::CompareBarView* CompareBarPart() const override { return m_compareBar; }
    velmor::StatusBarView* StatusBarPart() const override { return m_statusBar; }
    velmor::DiffAreaView* DiffAreaPart() const override { return m_diffArea; }
    // The window manager draws the title bar and its buttons.
    QWidget* TitleBar() const override { return nullptr; }
    void SetCaptionButtonsVisible(bool) override {}

    KdeMenuBar* MenuBar() const { return m_menuBar; }
    DocumentTabsView* DocumentTabs() const { return m_documentTabs; }
    InfoBar* UpdateBanner() const { return m_updateBanner; }
    QWidget* LeftColumn() const { return m_leftColumn; }
    QSplitter* Columns() const { return m_columns; }
    // The places of the section rail (NavRailView), the review header (ReviewHeaderView) and
    // the review sections (ReviewSectionsView).
    QWidget* NavRailSlot() const { return m_navRailSlot; }
    QWidget* ReviewHeaderSlot() const { return m_reviewHeaderSlot; }
    QWidget* ReviewSectionsSlot() const { return m_reviewSectionsSlot; }

    // The menu items the shell handles itself: the diff's next or previous change (whether
    // or not the diff page shows), and the active document's folding of unchanged regions.
    void OnNextChange();
    void OnPreviousChange();
    void OnToggleCollapse();

    // `view`'s data context follows the model's active document (none without one).
    void FollowActiveDocument(QWidget* view);

private:
    QWidget* BuildTabStrip();
    QWidget* BuildUpdateBanner();
    QWidget* BuildWorkspace(const ResourceRegistry& resources);
    QWidget* BuildDiffPage(const ResourceRegistry& resources);
    QWidget* BuildLeftColumn();

    KdeMenuBar* m_menuBar = nullptr;
    DocumentTabsView* m_documentTabs = nullptr;
    InfoBar* m_updateBanner = nullptr;
    MergeAreaView* m_mergeArea = nullptr;
    QWidget* m_diffPage = nullptr;
    QSplitter* m_columns = nullptr;
    QWidget* m_leftColumn = nullptr;
    QWidget* m_navRailSlot = nullptr;
    FileListView* m_fileList = nullptr;
    LocalChangesView* m_localChanges = nullptr;
    QWidget* m_reviewHeaderSlot = nullptr;
    QWidget* m_reviewSectionsSlot = nullptr;
    velmor::CompareBarView* m_compareBar = nullptr;
    velmor::StatusBarView* m_statusBar = nullptr;
    velmor::DiffAreaView* m_diffArea = nullptr;
};

} // namespace velmor
