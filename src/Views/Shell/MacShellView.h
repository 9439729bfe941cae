#pragma once

#include "Views/Shell/IShellView.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace velmor {

class DocumentTabsView;
class FileListView;
class LocalChangesView;
class MacCaptionButtons;
class MergeAreaView;
class NavRailView;
class ResourceRegistry;
class ReviewHeaderView;
class ReviewSectionsView;

// The main window's content in the macOS look (data context: the MainWindowViewModel).
// The client area reaches into the title bar: every page draws its own 52-pixel title
// row, which moves the window, and the three caption buttons sit at the top left. Four
// pages lie on top of each other, each shown while its flag of the model is set: the
// inbox (tabs at the right end of its title row), the start page (tabs and an inbox
// button), the merge page (an empty strip above the merge) and the diff page, whose
// rounded sidebar card holds the section rail, the file list or the local-changes
// sidebar and the signed-in user, beside the title row with the tabs, the inbox button,
// the update pill and the settings button, the review header, the compare bar, the diff
// or the review sections, and the status bar. No menu, no settings page, no update
// banner: the settings open in a window of their own.
class MacShellView final : public QWidget, public IShellView
{
    Q_OBJECT

public:
    static constexpr int TitleRowHeight = 52;
    static constexpr int CardColumnWidth = 296;
    static constexpr int CardMargin = 8;
    static constexpr int CardStripHeight = 44;
    // The caption buttons' box, from the shell's top left corner.
    static constexpr QPoint CaptionButtonsAt{20, 20};

    // The registry must outlive the shell (the diff control paints from it).
    explicit MacShellView(const ResourceRegistry& resources, QWidget* parent = nullptr);
    ~MacShellView() override;

    QWidget* View() override { return this; }
    void SetModel(QObject* model) override;
    velmor::CompareBarView* CompareBarPart() const override { return m_compareBar; }
    velmor::StatusBarView* StatusBarPart() const override { return m_statusBar; }
    velmor::DiffAreaView* DiffAreaPart() const override { return m_diffArea; }
    // The diff page's title row; the other title rows and strips carry the caption mark.
    QWidget* TitleBar() const override { return m_diffTitleRow; }
    // The look draws its own title rows: its caption buttons always show.
    void SetCaptionButtonsVisible(bool visible) override;

    QWidget* InboxPage() const { return m_inboxPage; }
    QWidget* StartPage() const { return m_startPage; }
    QWidget* MergePage() const { return m_mergePage; }
    QWidget* DiffPage() const { return m_diffPage; }
    // Diff page: the card's place of the section rail, the place of the review header
    // above the compare bar, and the place of the review section pages, shown in place of
    // the diff.
    QWidget* SidebarRailSlot() const { return m_sidebarRailSlot; }
    QWidget* ReviewHeaderSlot() const { return m_reviewHeaderSlot; }
    QWidget* ReviewSectionsSlot() const { return m_reviewSectionsSlot; }

    // `view`'s data context follows the model's active document (none without one).
    void FollowActiveDocument(QWidget* view);

private:
    QWidget* TitleRow(QWidget* page, int leftPadding);
    DocumentTabsView* AddTabs(QWidget* row);
    QPushButton* InboxButton(const QString& name, QWidget* parent);
    QWidget* BuildInboxPage();
    QWidget* BuildStartPage();
    QWidget* BuildMergePage(const ResourceRegistry& resources);
    QWidget* BuildDiffPage(const ResourceRegistry& resources);
    QWidget* BuildSidebarCard(QWidget* parent);
    QWidget* BuildMainColumn(const ResourceRegistry& resources, QWidget* parent);
    QWidget* BuildDiffTitleRow(QWidget* parent);

    QList<DocumentTabsView*> m_tabStrips;
    MacCaptionButtons* m_captionButtons = nullptr;
    QWidget* m_inboxPage = nullptr;
    QWidget* m_startPage = nullptr;
    QWidget* m_mergePage = nullptr;
    MergeAreaView* m_mergeArea = nullptr;
    QWidget* m_diffPage = nullptr;
    QWidget* m_sidebarCard = nullptr;
    QWidget* m_diffTitleRow = nullptr;
    QWidget* m_sidebarRailSlot = nullptr;
    QWidget* m_reviewHeaderSlot = nullptr;
    QWidget* m_reviewSectionsSlot = nullptr;
    QWidget* m_identityBar = nullptr;
    NavRailView* m_navRail = nullptr;
    ReviewHeaderView* m_reviewHeader = nullptr;
    ReviewSectionsView* m_reviewSections = nullptr;
    FileListView* m_fileList = nullptr;
    LocalChangesView* m_localChanges = nullptr;
    velmor::CompareBarView* m_compareBar = nullptr;
    velmor::StatusBarView* m_statusBar = nullptr;
    velmor::DiffAreaView* m_diffArea = nullptr;
};

} // namespace velmor
