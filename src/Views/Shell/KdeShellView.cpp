/*
 * Assembles the window's widgets once and then lets bindings decide what is seen and what each
 * view reads. SetModel puts the window's model on the shell; the bindings made on the shell pass
 * its sub-objects (active document, inbox, updates, merge) down as the data contexts of the views.
 * Pages that exclude each other share one grid cell and are switched by visibility flags, so
 * switching destroys no view. The build methods fill members that later steps use, so their order
 * matters. The few menu items without a command come back here as slots.
 */
#include "Views/Shell/KdeShellView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Views/Parts/CompareBarView.h"
#include "Views/Parts/DiffAreaView.h"
#include "Views/Parts/DocumentTabsView.h"
#include "Views/Parts/FileListView.h"
#include "Views/Parts/InboxView.h"
#include "Views/Parts/LocalChangesView.h"
#include "Views/Parts/MergeAreaView.h"
#include "Views/Parts/NavRailView.h"
#include "Views/Parts/ReviewHeaderView.h"
#include "Views/Parts/ReviewSectionsView.h"
#include "Views/Parts/StartPageView.h"
#include "Views/Parts/StatusBarView.h"
#include "Views/Shell/KdeMenuBar.h"
#include "Views/Shell/ShellParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The shell's own rules: they reach the views placed in it (the tab strip's tabs) and win
// over the application's. A checked tab takes the page's layer colour with a 2-pixel top
// edge in the desktop's usual accent blue, a fixed colour rather than the look's accent
// resource; the other tabs are flat.
constexpr QStringView KdeShellStyles = uR"qss(
velmor--KdeShellView { background: @{ShellBackground}; }
QMenuBar#KdeMenuBar { background: @{ShellBackground}; color: @{TextPrimaryBrush}; }
QMenuBar#KdeMenuBar::item { background: transparent; padding: 4px 8px; }
QMenuBar#KdeMenuBar::item:selected { background: @{ControlFillBrush}; }
QWidget#TabStripRow { border-bottom: 1px solid @{StrokeBrush}; }
QWidget#LeftColumn { border-right: 1px solid @{StrokeBrush}; }
QWidget#LeftColumnPages, QWidget#StartPage { background: @{LayerBackground}; }
QSplitter#DiffColumns::handle { background: transparent; }
QPushButton[styleClass~="tab"] {
    min-height: 30px; max-height: 30px; max-width: 280px; padding: 0;
    border: 0; border-top: 2px solid transparent; border-top-left-radius: 4px; border-top-right-radius: 4px;
    background: transparent; color: @{TextSecondaryBrush};
}
QPushButton[styleClass~="tab"]:hover { background: @{ControlFillBrush@0.5}; }
QPushButton[styleClass~="tab"]:checked { background: @{LayerBackground}; border-top-color: #FF3DAEE9; color: @{TextPrimaryBrush}; }
QPushButton[styleClass~="newTab"] { min-width: 30px; max-width: 30px; min-height: 28px; max-height: 28px; border-radius: 3px; }
)qss";

} // namespace

// Stacks the rows from top to bottom in the order they are added. The bindings are made here,
// before any model is set, so at first they have only their fallback values to go by.
KdeShellView::KdeShellView(const ResourceRegistry& resources, QWidget* parent)
    : QWidget(parent)
{
    // A QWidget subclass does not paint the background of its style rule by itself; without this
    // attribute the shell's ShellBackground rule would have no effect.
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_menuBar = new KdeMenuBar(this);
    root->addWidget(m_menuBar);
    root->addWidget(BuildTabStrip());
    root->addWidget(BuildUpdateBanner());

    // The bars span the whole window, above and below the page, and show only with the diff.
    m_compareBar = new velmor::CompareBarView(this);
    m_compareBar->setObjectName(QStringLiteral("CompareBarPart"));
    m_statusBar = new velmor::StatusBarView(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBarPart"));
    m_statusBar->SetShowsUpdates(true);
    root->addWidget(m_compareBar);
    // Only the workspace has a stretch factor, so it takes all the height that the other rows
    // leave over.
    root->addWidget(BuildWorkspace(resources), 1);
    root->addWidget(m_statusBar);
    // Each bar needs two things: the active document to read from, and its own visibility binding,
    // since it lies outside the diff page and is not hidden along with it. The casts give the list
    // a single element type.
    for (QWidget* bar : {static_cast<QWidget*>(m_compareBar), static_cast<QWidget*>(m_statusBar)}) {
        FollowActiveDocument(bar);
        Bind(this, QStringLiteral("IsDiffShown"), [bar](const QVariant& value) { bar->setVisible(value.toBool()); }, false);
    }

    // These three items were made without a command path, so the connections here are what makes
    // them work.
    connect(m_menuBar->NextChangeItem(), &QAction::triggered, this, &KdeShellView::OnNextChange);
    connect(m_menuBar->PreviousChangeItem(), &QAction::triggered, this, &KdeShellView::OnPreviousChange);
    connect(m_menuBar->CollapseUnchangedItem(), &QAction::triggered, this, &KdeShellView::OnToggleCollapse);
    LocalStyleSheet::Apply(this, KdeShellStyles.toString());
}

// Deletes nothing itself: the widgets in the members are children of the shell or of its
// descendants, and Qt's parent ownership frees them.
KdeShellView::~KdeShellView() = default;

QWidget* KdeShellView::BuildTabStrip()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("TabStripRow"));
    row->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(row);
    // Padding 6, 4, 6 above the 1-pixel line at the bottom.
    layout->setContentsMargins(6, 4, 6, 1);
    layout->setSpacing(0);
    m_documentTabs = new DocumentTabsView(row);
    m_documentTabs->setObjectName(QStringLiteral("DocumentTabs"));
    // The alignment keeps the strip at its preferred size in the lower left instead of stretching
    // it over the row, so the tabs stand on the bottom line.
    layout->addWidget(m_documentTabs, 1, Qt::AlignLeft | Qt::AlignBottom);
    return row;
}

QWidget* KdeShellView::BuildUpdateBanner()
{
    // The banner's margins are its row's, which shows and hides with it.
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("UpdateBannerRow"));
    auto* rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(8, 6, 8, 0);
    // The data context is the model's updates.
    m_updateBanner = new InfoBar(row);
    m_updateBanner->setObjectName(QStringLiteral("UpdateBanner"));
    rowLayout->addWidget(m_updateBanner);
    // The row starts hidden and is shown by the IsBannerShown binding below. Hiding only the
    // banner would leave the row's margins as an empty gap.
    row->hide();
    // This binding reads from the shell, while those below are made on the banner, so their paths
    // are relative to the updates object and follow it when it is replaced.
    Bind(this, QStringLiteral("Updates"), [banner = m_updateBanner](const QVariant& value) { SetDataContext(banner, ObjectFromVariant(value)); });
    Bind(m_updateBanner, QStringLiteral("BannerSeverity"), [banner = m_updateBanner](const QVariant& value) {
        // An invalid variant would convert to the enum's zero value, whatever that is, so the
        // severity for a missing value is named explicitly.
        banner->SetSeverity(value.isValid() ? value.value<InfoBarSeverity>() : InfoBarSeverity::Informational);
    });
    Bind(m_updateBanner, QStringLiteral("BannerText"), [banner = m_updateBanner](const QVariant& value) { banner->SetMessage(value.toString()); }, QString());
    Bind(m_updateBanner, QStringLiteral("IsBannerShown"), [row](const QVariant& value) { row->setVisible(value.toBool()); }, false);

    auto* actions = new QWidget(m_updateBanner);
    actions->setObjectName(QStringLiteral("UpdateBannerActions"));
    auto* layout = new QHBoxLayout(actions);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* progress = new QProgressBar(actions);
    progress->setObjectName(QStringLiteral("UpdateBannerProgress"));
    // An equal minimum and maximum of 0 turns the bar into Qt's busy indicator, which shows
    // activity without a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(60);
    auto* whatsNew = new QPushButton(QStringLiteral("What's New"), actions);
    whatsNew->setObjectName(QStringLiteral("UpdateBannerWhatsNew"));
    auto* download = new QPushButton(QStringLiteral("Download"), actions);
    download->setObjectName(QStringLiteral("UpdateBannerDownload"));
    SetStyleClass(download, QStringLiteral("primary"), true);
    QPushButton* close = ShellIconButton(QStringLiteral("UpdateBannerClose"), QStringLiteral("icon"), nullptr, QStringLiteral("Icon.Close"), actions);
    close->setToolTip(QStringLiteral("Close message"));
    close->setAccessibleName(QStringLiteral("Close message"));
    layout->addWidget(progress, 0, Qt::AlignVCenter);
    layout->addWidget(whatsNew, 0, Qt::AlignVCenter);
    layout->addWidget(download, 0, Qt::AlignVCenter);
    layout->addWidget(close, 0, Qt::AlignVCenter);
    m_updateBanner->SetContent(actions);

    Bind(m_updateBanner, QStringLiteral("IsChecking"), [progress](const QVariant& value) { progress->setVisible(value.toBool()); }, false);
    // Both buttons depend on the same flag, so they appear and vanish together; the progress bar
    // follows IsChecking independently of them.
    for (QPushButton* button : {whatsNew, download})
        Bind(m_updateBanner, QStringLiteral("IsUpdateAvailable"), [button](const QVariant& value) { button->setVisible(value.toBool()); }, false);
    BindCommand(m_updateBanner, whatsNew, QStringLiteral("OpenReleaseNotesCommand"));
    BindCommand(m_updateBanner, download, QStringLiteral("DownloadCommand"));
    // The button only runs the command. The row disappears when the model answers by clearing
    // IsBannerShown, so the model stays the one source of that state.
    BindCommand(m_updateBanner, close, QStringLiteral("DismissBannerCommand"));
    return row;
}

QWidget* KdeShellView::BuildWorkspace(const ResourceRegistry& resources)
{
    // The pages lie on top of each other; the model shows at most one.
    auto* pages = new QWidget(this);
    pages->setObjectName(QStringLiteral("WorkspacePages"));
    auto* layout = new QGridLayout(pages);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* inboxPage = ShellPlace(QStringLiteral("InboxPage"), pages);
    auto* inbox = new InboxView(inboxPage);
    inbox->setObjectName(QStringLiteral("InboxView"));
    inboxPage->layout()->addWidget(inbox);
    // Each view gets its own part of the model as data context, while its page's visibility is
    // bound separately below. A page can therefore be hidden while its view keeps its context.
    Bind(this, QStringLiteral("Inbox"), [inbox](const QVariant& value) { SetDataContext(inbox, ObjectFromVariant(value)); });

    QWidget* startPage = ShellPlace(QStringLiteral("StartPage"), pages);
    auto* start = new StartPageView(startPage);
    start->setObjectName(QStringLiteral("StartPageView"));
    startPage->layout()->addWidget(start);
    Bind(this, QStringLiteral("ActiveDocument.StartPage"), [start](const QVariant& value) { SetDataContext(start, ObjectFromVariant(value)); });

    QWidget* mergePage = ShellPlace(QStringLiteral("MergePage"), pages);
    m_mergeArea = new MergeAreaView(resources, mergePage);
    m_mergeArea->setObjectName(QStringLiteral("MergeAreaView"));
    mergePage->layout()->addWidget(m_mergeArea);
    // The merge area reads the document's merge object here; the window's model reaches it by
    // another way, through SetShell in SetModel.
    Bind(this, QStringLiteral("ActiveDocument.Merge"), [this](const QVariant& value) { SetDataContext(m_mergeArea, ObjectFromVariant(value)); });

    // Must run before the table below, which copies m_diffPage; read earlier, the pointer would
    // still be null. The result is not needed because the method stores the page in that member.
    BuildDiffPage(resources);
    const std::pair<QWidget*, const char*> shown[] = {
        {inboxPage, "IsInboxShown"}, {startPage, "IsStartPageShown"}, {mergePage, "IsMergeShown"}, {m_diffPage, "IsDiffShown"}};
    for (const auto& [page, flag] : shown) {
        // Every page goes into cell 0, 0, and adding it to the layout also makes it a child of the
        // pages widget. With a fallback of false, a flag that cannot be read hides its page.
        layout->addWidget(page, 0, 0);
        Bind(this, QString::fromLatin1(flag), [page](const QVariant& value) { page->setVisible(value.toBool()); }, false);
    }
    return pages;
}

QWidget* KdeShellView::BuildDiffPage(const ResourceRegistry& resources)
{
    m_diffPage = new QWidget(this);
    m_diffPage->setObjectName(QStringLiteral("DiffPage"));
    auto* page = new QVBoxLayout(m_diffPage);
    page->setContentsMargins(0, 0, 0, 0);
    m_columns = new QSplitter(Qt::Horizontal, m_diffPage);
    m_columns->setObjectName(QStringLiteral("DiffColumns"));
    m_columns->setHandleWidth(SplitterWidth);
    m_columns->setChildrenCollapsible(false);
    page->addWidget(m_columns);
    // BuildLeftColumn uses m_columns as the parent of its widget, so the splitter has to exist by
    // now. Adding the left column first gives it index 0 and the right column index 1.
    m_columns->addWidget(BuildLeftColumn());

    // The review header over the diff, or over the review section pages in its place.
    auto* right = new QWidget(m_columns);
    right->setObjectName(QStringLiteral("RightColumn"));
    auto* dock = new QVBoxLayout(right);
    dock->setContentsMargins(0, 0, 0, 0);
    dock->setSpacing(0);
    m_reviewHeaderSlot = ShellPlace(QStringLiteral("ReviewHeaderSlot"), right);
    auto* sections = new QWidget(right);
    auto* sectionsLayout = new QGridLayout(sections);
    sectionsLayout->setContentsMargins(0, 0, 0, 0);
    m_diffArea = new velmor::DiffAreaView(resources, sections);
    m_diffArea->setObjectName(QStringLiteral("DiffAreaPart"));
    m_reviewSectionsSlot = ShellPlace(QStringLiteral("ReviewSectionsSlot"), sections);
    auto* reviewHeader = new ReviewHeaderView(m_reviewHeaderSlot);
    m_reviewHeaderSlot->layout()->addWidget(reviewHeader);
    auto* reviewSections = new ReviewSectionsView(resources, m_reviewSectionsSlot);
    m_reviewSectionsSlot->layout()->addWidget(reviewSections);
    // The diff and the section pages share one cell and take turns by visibility. The header slot
    // lies outside this grid, so it stays in place above whichever of them is shown.
    sectionsLayout->addWidget(m_diffArea, 0, 0);
    sectionsLayout->addWidget(m_reviewSectionsSlot, 0, 0);
    dock->addWidget(m_reviewHeaderSlot);
    dock->addWidget(sections, 1);
    m_columns->addWidget(right);
    // With factors 0 and 1, a change of the window's width goes to the right column and the left
    // one keeps its width.
    m_columns->setStretchFactor(0, 0);
    m_columns->setStretchFactor(1, 1);
    // The numbers act as weights when they do not add up to the splitter's width: of 1290 parts
    // the left column gets 290. The user can drag the handle from there.
    m_columns->setSizes({LeftColumnWidth, 1000});
    // The handle of index 1 lies before the second widget, between the two columns; QSplitter
    // keeps the one of index 0 hidden.
    m_columns->handle(1)->setObjectName(QStringLiteral("ColumnSplitter"));

    for (QWidget* view : {static_cast<QWidget*>(m_diffArea), static_cast<QWidget*>(reviewHeader), static_cast<QWidget*>(reviewSections)})
        FollowActiveDocument(view);
    // One flag drives both widgets in opposite directions, so exactly one of them is set visible.
    // The fallback false selects the review sections.
    Bind(this, QStringLiteral("ActiveDocument.IsFilesSection"), [this](const QVariant& value) {
        m_diffArea->setVisible(value.toBool());
        m_reviewSectionsSlot->setVisible(!value.toBool());
    }, false);
    return m_diffPage;
}

QWidget* KdeShellView::BuildLeftColumn()
{
    // The splitter is the parent from the start, so BuildDiffPage must have created it before this
    // call.
    m_leftColumn = new QWidget(m_columns);
    m_leftColumn->setObjectName(QStringLiteral("LeftColumn"));
    m_leftColumn->setAttribute(Qt::WA_StyledBackground);
    auto* dock = new QVBoxLayout(m_leftColumn);
    // The 1-pixel line on the right.
    dock->setContentsMargins(0, 0, 1, 0);
    dock->setSpacing(0);
    m_navRailSlot = ShellPlace(QStringLiteral("NavRailSlot"), m_leftColumn);
    m_navRailSlot->layout()->setContentsMargins(0, 6, 0, 0);
    // Across the column, centred: for local changes it shows no sections.
    auto* navRail = new NavRailView(m_navRailSlot);
    navRail->SetOrientation(Qt::Horizontal);
    m_navRailSlot->layout()->addWidget(navRail);
    // Without an alignment the layout would stretch the rail over the full width; with it the rail
    // keeps its preferred width in the middle.
    m_navRailSlot->layout()->setAlignment(navRail, Qt::AlignHCenter);
    auto* lists = new QWidget(m_leftColumn);
    lists->setObjectName(QStringLiteral("LeftColumnPages"));
    lists->setAttribute(Qt::WA_StyledBackground);
    auto* listsLayout = new QGridLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    m_fileList = new FileListView(lists);
    m_localChanges = new LocalChangesView(lists);
    listsLayout->addWidget(m_fileList, 0, 0);
    listsLayout->addWidget(m_localChanges, 0, 0);
    dock->addWidget(m_navRailSlot);
    dock->addWidget(lists, 1);
    // All three views get the active document, including the list that is currently hidden, so
    // swapping the lists needs only a change of visibility.
    for (QWidget* view : {static_cast<QWidget*>(m_fileList), static_cast<QWidget*>(m_localChanges), static_cast<QWidget*>(navRail)})
        FollowActiveDocument(view);
    // For local changes the local-changes panel lists the files in place of the file list.
    Bind(this, QStringLiteral("ActiveDocument.IsLocal"), [this](const QVariant& value) {
        m_fileList->setVisible(!value.toBool());
        m_localChanges->setVisible(value.toBool());
    }, false);
    return m_leftColumn;
}

// The menu bar and the tabs are given the model explicitly because they read the window's model
// itself, not a part of it. The other views are served by the bindings on the shell, which react
// to the first call. Passing null clears all of these contexts.
void KdeShellView::SetModel(QObject* model)
{
    SetDataContext(this, model);
    SetDataContext(m_menuBar, model);
    SetDataContext(m_documentTabs, model);
    m_mergeArea->SetShell(model);
}

// The binding belongs to the shell and holds the view as a plain pointer, so the view must live as
// long as the binding can fire; the views passed in this class are all descendants of the shell.
void KdeShellView::FollowActiveDocument(QWidget* view)
{
    Bind(this, QStringLiteral("ActiveDocument"), [view](const QVariant& value) { SetDataContext(view, ObjectFromVariant(value)); });
}

void KdeShellView::OnNextChange()
{
    // The flag gives the direction: true moves forward, and false in OnPreviousChange moves back.
    m_diffArea->DiffView()->GoToChange(true);
}

void KdeShellView::OnPreviousChange()
{
    m_diffArea->DiffView()->GoToChange(false);
}

void KdeShellView::OnToggleCollapse()
{
    // The data context is a plain QObject, so it is cast back to the window's model; the cast
    // gives null for no context or for another type.
    auto* model = qobject_cast<MainWindowViewModel*>(DataContext(this));
    // Without a model or an active document the click does nothing. Otherwise the document's flag
    // is inverted, so the state lives in the document and not in the menu item.
    if (DocumentViewModel* document = model ? model->ActiveDocument() : nullptr)
        document->SetCollapseUnchanged(!document->CollapseUnchanged());
}

} // namespace velmor
