/*
 * Builds the Windows content as a title bar above one grid cell that the workspace and the
 * settings page share. Inside the workspace the inbox, start, merge and diff pages are stacked in
 * turn, and flags of the model choose what is visible at both levels. Bindings on the shell pass
 * the active document and its parts down to the views. SetModel supplies the object the paths
 * start from and hands it directly to the views that need the whole window's model. The
 * constructor must have built all parts before SetModel runs.
 */
#include "Views/Shell/WindowsShellView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Cards/Avatar.h"
#include "App/Controls/DrawingImageView.h"
#include "App/Controls/Icon.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Platform/WindowChrome.h"
#include "Views/Parts/CompareBarView.h"
#include "Views/Parts/ContentTabButton.h"
#include "Views/Parts/DiffAreaView.h"
#include "Views/Parts/DocumentTabsView.h"
#include "Views/Parts/FileListView.h"
#include "Views/Parts/InboxView.h"
#include "Views/Parts/StartPageView.h"
#include "Views/Parts/LocalChangesView.h"
#include "Views/Parts/MergeAreaView.h"
#include "Views/Parts/NavRailView.h"
#include "Views/Parts/ReviewHeaderView.h"
#include "Views/Parts/ReviewSectionsView.h"
#include "Review/ReviewIdentity.h"
#include "Views/Parts/StatusBarView.h"
#include "Views/Shell/ShellParts.h"
#include "Views/SettingsView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <utility>

namespace velmor {

namespace {

// The local-changes sidebar's width in the side column.
constexpr int LocalChangesWidth = 340;

// The shell's own rules: they reach the views placed in it (the tab strip's tabs) and win
// over the application's. The selected tab takes the page's layer colour and an outline
// on three sides, so it sits on the page below without a bottom edge.
constexpr QStringView ShellStyles = uR"qss(
velmor--WindowsShellView { background: @{ShellBackground}; }
QWidget#WorkspacePages { background: @{ShellBackground}; }
QWidget#StartPage, QWidget#SettingsPage { background: @{LayerBackground}; border-top: 1px solid @{StrokeBrush}; }
QWidget#DocumentLayer {
    background: @{LayerBackground}; border: 1px solid @{StrokeBrush}; border-right: 0; border-bottom: 0;
    border-top-left-radius: @{LayerCornerRadius}px;
}
QSplitter#FilesSplitter::handle { background: @{StrokeBrush}; }
QPushButton[styleClass~="tab"] {
    min-height: 40px; max-height: 40px; max-width: 250px; padding: 0;
    border: 1px solid transparent; border-bottom: 0; border-top-left-radius: 8px; border-top-right-radius: 8px;
    background: transparent; color: @{TextSecondaryBrush};
}
QPushButton[styleClass~="tab"]:hover { background: @{ControlFillBrush@0.5}; }
QPushButton[styleClass~="tab"]:checked {
    background: @{LayerBackground}; border-color: @{StrokeBrush}; color: @{TextPrimaryBrush};
}
QPushButton[styleClass~="newTab"] { min-width: 32px; max-width: 32px; min-height: 32px; max-height: 32px; border-radius: 4px; }
QPushButton[styleClass~="caption"] { border: 0; border-radius: 0; background: transparent; }
QPushButton[styleClass~="caption"]:hover, QPushButton[styleClass~="caption"]:pressed { background: @{ControlFillBrush}; }
QPushButton#CloseButton:hover, QPushButton#CloseButton:pressed { background: rgba(196, 43, 28, 255); }
QLabel#BrandText, QLabel#InboxTabText { font-size: 9pt; }
QLineEdit#TitleFilterBox { font-size: 9.75pt; }
)qss";

// Two flags of the model that decide one state together: `apply` runs with both values
// whenever either changes (false while a path cannot be read).
void BindFlagPair(QObject* view, const QString& first, const QString& second, std::function<void(bool, bool)> apply)
{
    // The pair outlives this function, because both callbacks hold a share of it. Each updates its
    // own half and passes on the last known value of the other: if first turns true and then
    // second does, apply sees (true, false) and then (true, true).
    auto flags = std::make_shared<std::pair<bool, bool>>(false, false);
    Bind(view, first, [flags, apply](const QVariant& value) {
        flags->first = value.toBool();
        apply(flags->first, flags->second);
    }, false);
    Bind(view, second, [flags, apply](const QVariant& value) {
        flags->second = value.toBool();
        apply(flags->first, flags->second);
    }, false);
}

} // namespace

WindowsShellView::WindowsShellView(const ResourceRegistry& resources, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QGridLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Matches the fixed height of the title bar, so the page row starts directly below it.
    root->setRowMinimumHeight(0, 48);
    // The page row takes all height beyond the title bar.
    root->setRowStretch(1, 1);
    root->addWidget(BuildTitleBar(), 0, 0);
    root->addWidget(BuildWorkspace(resources), 1, 0);
    m_settingsPage = ShellPlace(QStringLiteral("SettingsPage"), this);
    // The settings page shares its cell with the workspace. This binding and the one at the end of
    // BuildWorkspace read the same flag in opposite directions, so one gives way to the other.
    root->addWidget(m_settingsPage, 1, 0);
    Bind(this, QStringLiteral("IsSettingsActive"), [this](const QVariant& value) { m_settingsPage->setVisible(value.toBool()); }, false);
    auto* settings = new SettingsView(m_settingsPage);
    settings->setObjectName(QStringLiteral("SettingsView"));
    settings->setProperty("onLayer", true);
    m_settingsPage->layout()->addWidget(settings);
    // The settings view works on the model's SettingsScreen object and gets null while there is
    // none.
    Bind(this, QStringLiteral("SettingsScreen"), [settings](const QVariant& value) { SetDataContext(settings, value.value<QObject*>()); });
    LocalStyleSheet::Apply(this, ShellStyles.toString());
}

WindowsShellView::~WindowsShellView() = default;

QWidget* WindowsShellView::BuildTitleBar()
{
    // Set first, because the parts below, and BuildCaptionButtons at the end, use the title bar as
    // their parent.
    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("TitleBar"));
    m_titleBar->setFixedHeight(48);
    auto* grid = new QGridLayout(m_titleBar);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);

    // Column 0: the brand, which drags the window like empty title-bar space.
    auto* brand = new QWidget(m_titleBar);
    auto* brandLayout = new QHBoxLayout(brand);
    brandLayout->setContentsMargins(16, 0, 0, 0);
    brandLayout->setSpacing(8);
    auto* mark = new DrawingImageView(brand);
    mark->setObjectName(QStringLiteral("BrandMark"));
    mark->SetImageKey(QStringLiteral("AppMarkSmall"));
    mark->setFixedSize(16, 16);
    auto* brandText = new QLabel(QStringLiteral("Velmor"), brand);
    brandText->setObjectName(QStringLiteral("BrandText"));
    brandLayout->addWidget(mark, 0, Qt::AlignVCenter);
    brandLayout->addWidget(brandText, 0, Qt::AlignVCenter);
    grid->addWidget(brand, 0, 0, Qt::AlignVCenter);

    // Column 1: the inbox tab and the document tabs, sitting on the page below.
    auto* tabsPanel = new QWidget(m_titleBar);
    tabsPanel->setObjectName(QStringLiteral("TabsPanel"));
    // The panel is marked as a whole, so the tabs in it do not have to be marked one by one.
    WindowChrome::MarkInteractive(tabsPanel);
    auto* tabsLayout = new QHBoxLayout(tabsPanel);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    tabsLayout->setSpacing(2);
    m_inboxTab = new ContentTabButton(tabsPanel);
    m_inboxTab->setObjectName(QStringLiteral("InboxTab"));
    SetStyleClass(m_inboxTab, QStringLiteral("tab"), true);
    auto* inboxIcon = new Icon(m_inboxTab);
    inboxIcon->SetDataKey(QStringLiteral("Icon.Inbox"));
    inboxIcon->setFixedSize(14, 14);
    auto* inboxText = new QLabel(QStringLiteral("Inbox"), m_inboxTab);
    inboxText->setObjectName(QStringLiteral("InboxTabText"));
    // The tab button brings its own content layout; the icon and the label go into that instead of
    // a new one.
    QHBoxLayout* inboxLayout = m_inboxTab->ContentLayout();
    inboxLayout->addWidget(inboxIcon, 0, Qt::AlignVCenter);
    inboxLayout->addWidget(inboxText, 0, Qt::AlignVCenter);
    m_documentTabs = new DocumentTabsView(tabsPanel);
    // Tabs are aligned to the bottom so that they touch the page below, which the open lower edge
    // of the selected tab depends on.
    tabsLayout->addWidget(m_inboxTab, 0, Qt::AlignBottom);
    // The document tabs take the width that the inbox tab leaves in the panel.
    tabsLayout->addWidget(m_documentTabs, 1, Qt::AlignBottom);
    grid->addWidget(tabsPanel, 0, 1, Qt::AlignBottom);
    BindCommand(this, m_inboxTab, QStringLiteral("ShowInboxCommand"));
    // The inbox flag can stay set while the settings cover the page, so it is not enough alone:
    // with both flags set the tab is unchecked, and it is checked again once the settings flag
    // clears.
    BindFlagPair(this, QStringLiteral("IsInboxShown"), QStringLiteral("IsSettingsActive"),
                 [this](bool inbox, bool settings) { m_inboxTab->setChecked(inbox && !settings); });

    // Column 2: the file filter of the active document.
    m_filterBox = new QLineEdit(m_titleBar);
    m_filterBox->setObjectName(QStringLiteral("TitleFilterBox"));
    m_filterBox->setPlaceholderText(QStringLiteral("Filter files"));
    m_filterBox->setAccessibleName(QStringLiteral("Filter files"));
    m_filterBox->setMaximumWidth(360);
    m_filterBox->setFixedHeight(32);
    // The box grows with its column, but no further than the maximum width of 360 set above.
    m_filterBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    WindowChrome::MarkInteractive(m_filterBox);
    grid->addWidget(m_filterBox, 0, 2, Qt::AlignVCenter);
    // This column takes the spare width of the title bar. It does so even while the box is hidden,
    // which keeps the actions and the caption buttons at the right.
    grid->setColumnStretch(2, 1);
    BindText(this, m_filterBox, QStringLiteral("ActiveDocument.Files.Filter"));
    // The box is hidden when either flag is set. With both false, which is also the fallback, it
    // shows, so it stays visible on the inbox and merge pages too.
    BindFlagPair(this, QStringLiteral("IsStartPageShown"), QStringLiteral("IsSettingsActive"),
                 [this](bool startPage, bool settings) { m_filterBox->setVisible(!startPage && !settings); });

    // Column 3: the update pill, the settings button and the avatar (which drags).
    auto* actions = new QWidget(m_titleBar);
    auto* actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(6);
    m_updateButton = new QPushButton(actions);
    m_updateButton->setObjectName(QStringLiteral("UpdateButton"));
    SetStyleClass(m_updateButton, QStringLiteral("updatePill"), true);
    WindowChrome::MarkInteractive(m_updateButton);
    BindUpdatePill(this, m_updateButton);
    // The null geometry makes ShellIconButton take the icon from the key.
    m_settingsButton = ShellIconButton(QStringLiteral("SettingsButton"), QStringLiteral("icon"), nullptr, QStringLiteral("Icon.Settings"), actions);
    m_settingsButton->setToolTip(QStringLiteral("Settings (Ctrl+,)"));
    m_settingsButton->setAccessibleName(QStringLiteral("Settings"));
    WindowChrome::MarkInteractive(m_settingsButton);
    BindCommand(this, m_settingsButton, QStringLiteral("OpenSettingsCommand"));
    m_avatarSlot = ShellPlace(QStringLiteral("AvatarSlot"), actions);
    m_avatarSlot->setFixedSize(28, 28);
    // Starts hidden so that no empty 28 x 28 space is taken up before somebody is known.
    m_avatarSlot->hide();
    auto* avatar = new Avatar(m_avatarSlot);
    avatar->setObjectName(QStringLiteral("Avatar"));
    m_avatarSlot->layout()->addWidget(avatar);
    // Shown while the active document's pull request knows who is signed in.
    Bind(this, QStringLiteral("ActiveDocument.PullRequest.Me"), [this, avatar](const QVariant& value) {
        const bool known = value.metaType() == QMetaType::fromType<ReviewIdentity>();
        avatar->SetDisplayName(known ? std::optional(value.value<ReviewIdentity>().DisplayName) : std::nullopt);
        m_avatarSlot->setVisible(known);
    });
    actionsLayout->addWidget(m_updateButton, 0, Qt::AlignVCenter);
    actionsLayout->addWidget(m_settingsButton, 0, Qt::AlignVCenter);
    actionsLayout->addWidget(m_avatarSlot, 0, Qt::AlignVCenter);
    grid->addWidget(actions, 0, 3, Qt::AlignVCenter);

    // Column 4: the caption buttons.
    grid->setColumnMinimumWidth(4, 140);
    // The 32-pixel group is aligned to the top right, so in the 48-pixel bar it touches the
    // window's upper edge rather than being centred.
    grid->addWidget(BuildCaptionButtons(), 0, 4, Qt::AlignTop | Qt::AlignRight);
    return m_titleBar;
}

QWidget* WindowsShellView::BuildCaptionButtons()
{
    m_captionButtons = new QWidget(m_titleBar);
    m_captionButtons->setObjectName(QStringLiteral("CaptionButtons"));
    // Three buttons of 46 pixels need 138, which fits into the 140 reserved here and in the title
    // bar's last column.
    m_captionButtons->setFixedSize(140, 32);
    auto* layout = new QHBoxLayout(m_captionButtons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto square = std::make_shared<QPainterPath>();
    // The square runs from 3.5 to 12.5, centred at 8 in the 16-pixel icon. Half-pixel edges let a
    // one-pixel line fall on whole pixels instead of blurring over two.
    square->addRect(3.5, 3.5, 9, 9);
    QPushButton* minimize = ShellIconButton(QStringLiteral("MinimizeButton"), QStringLiteral("caption"), nullptr, QStringLiteral("Icon.Minus"), m_captionButtons);
    // The shape is passed directly, so the key is not used and may stay empty.
    QPushButton* maximize = ShellIconButton(QStringLiteral("MaximizeButton"), QStringLiteral("caption"), square, QString(), m_captionButtons);
    QPushButton* close = ShellIconButton(QStringLiteral("CloseButton"), QStringLiteral("caption"), nullptr, QStringLiteral("Icon.Close"), m_captionButtons);
    minimize->setAccessibleName(QStringLiteral("Minimize"));
    maximize->setAccessibleName(QStringLiteral("Maximize"));
    close->setAccessibleName(QStringLiteral("Close"));
    for (QPushButton* button : {minimize, maximize, close}) {
        button->setFixedSize(46, 32);
        // Clicking a caption button must not take the keyboard focus away from the control that
        // has it.
        button->setFocusPolicy(Qt::NoFocus);
        WindowChrome::MarkInteractive(button);
        layout->addWidget(button);
    }
    // The window is looked up at the click, not now, because the shell may not be inside its final
    // window yet while it is being built.
    connect(minimize, &QPushButton::clicked, this, [this] { window()->showMinimized(); });
    // The state is read at the click, so the button also toggles correctly after the window was
    // maximised or restored by other means.
    connect(maximize, &QPushButton::clicked, this, [this] { window()->isMaximized() ? window()->showNormal() : window()->showMaximized(); });
    connect(close, &QPushButton::clicked, this, [this] { window()->close(); });
    return m_captionButtons;
}

void WindowsShellView::SetModel(QObject* model)
{
    // The paths bound on the shell are resolved from this object. The document tabs and the merge
    // area are given it directly, since they work with the window's model rather than with a part
    // of it.
    SetDataContext(this, model);
    SetDataContext(m_documentTabs, model);
    // This is separate from the merge area's data context, which follows the active document's
    // merge through the binding in BuildWorkspace.
    m_mergeArea->SetShell(model);
}

void WindowsShellView::SetCaptionButtonsVisible(bool visible)
{
    // Affects the buttons alone; their column in the title bar keeps its minimum width.
    m_captionButtons->setVisible(visible);
}

QWidget* WindowsShellView::BuildWorkspace(const ResourceRegistry& resources)
{
    // The pages lie on top of each other; the model shows at most one.
    auto* pages = new QWidget(this);
    pages->setObjectName(QStringLiteral("WorkspacePages"));
    pages->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QGridLayout(pages);
    layout->setContentsMargins(0, 0, 0, 0);
    m_inboxPage = ShellPlace(QStringLiteral("InboxPage"), pages);
    m_startPage = ShellPlace(QStringLiteral("StartPage"), pages);
    m_mergePage = ShellPlace(QStringLiteral("MergePage"), pages);
    // SetModel uses this pointer without a check, so it has to be set during construction.
    m_mergeArea = new MergeAreaView(resources, m_mergePage);
    m_mergeArea->setObjectName(QStringLiteral("MergeAreaView"));
    m_mergePage->layout()->addWidget(m_mergeArea);
    Bind(this, QStringLiteral("ActiveDocument.Merge"), [this](const QVariant& value) { SetDataContext(m_mergeArea, value.value<QObject*>()); });
    // BuildDiffPage creates its page as a child of the shell; adding it to this layout moves it
    // under the pages widget with the others, so hiding that widget hides the diff page as well.
    for (QWidget* page : {m_inboxPage, m_startPage, m_mergePage, BuildDiffPage(resources)})
        layout->addWidget(page, 0, 0);
    auto* start = new StartPageView(m_startPage);
    start->setObjectName(QStringLiteral("StartPageView"));
    m_startPage->layout()->addWidget(start);
    // The path goes through the active document, so the start view changes with it and gets null
    // when the document has no start page.
    Bind(this, QStringLiteral("ActiveDocument.StartPage"), [start](const QVariant& value) { SetDataContext(start, value.value<QObject*>()); });
    auto* inbox = new InboxView(m_inboxPage);
    inbox->setObjectName(QStringLiteral("InboxView"));
    m_inboxPage->layout()->addWidget(inbox);
    Bind(this, QStringLiteral("Inbox"), [inbox](const QVariant& value) { SetDataContext(inbox, value.value<QObject*>()); });
    // Hides the whole stack while the settings show. The page bindings below go on working
    // meanwhile: a page switched on under a hidden parent appears once the parent does, so the
    // right page is there when the settings close.
    Bind(this, QStringLiteral("IsSettingsActive"), [pages](const QVariant& value) { pages->setVisible(!value.toBool()); }, false);
    Bind(this, QStringLiteral("IsInboxShown"), [this](const QVariant& value) { m_inboxPage->setVisible(value.toBool()); }, false);
    Bind(this, QStringLiteral("IsStartPageShown"), [this](const QVariant& value) { m_startPage->setVisible(value.toBool()); }, false);
    Bind(this, QStringLiteral("IsMergeShown"), [this](const QVariant& value) { m_mergePage->setVisible(value.toBool()); }, false);
    Bind(this, QStringLiteral("IsDiffShown"), [this](const QVariant& value) { m_diffPage->setVisible(value.toBool()); }, false);
    return pages;
}

QWidget* WindowsShellView::BuildDiffPage(const ResourceRegistry& resources)
{
    m_diffPage = new QWidget(this);
    m_diffPage->setObjectName(QStringLiteral("DiffPage"));
    auto* columns = new QHBoxLayout(m_diffPage);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    m_sideColumn = ShellPlace(QStringLiteral("SideColumn"), m_diffPage);
    // The section rail of a pull request, or the local-changes sidebar: one of them shows.
    QWidget* railPlace = ShellPlace(QStringLiteral("NavRailSlot"), m_sideColumn);
    railPlace->layout()->setContentsMargins(4, 4, 4, 0);
    m_navRail = new NavRailView(railPlace);
    railPlace->layout()->addWidget(m_navRail);
    m_sideColumn->layout()->addWidget(railPlace);
    // The top alignment lets the rail keep its own height instead of being stretched down the
    // column.
    static_cast<QVBoxLayout*>(m_sideColumn->layout())->setAlignment(railPlace, Qt::AlignTop);
    m_localChanges = new LocalChangesView(m_sideColumn);
    m_localChanges->setFixedWidth(LocalChangesWidth);
    m_sideColumn->layout()->addWidget(m_localChanges);
    columns->addWidget(m_sideColumn);
    // The rail and the local-changes sidebar follow separate flags. With the fallbacks both are
    // hidden when there is no document to read, and the side column then holds nothing visible.
    Bind(this, QStringLiteral("ActiveDocument.IsPullRequest"), [railPlace](const QVariant& value) { railPlace->setVisible(value.toBool()); },
         false);

    auto* documentLayer = new QWidget(m_diffPage);
    documentLayer->setObjectName(QStringLiteral("DocumentLayer"));
    documentLayer->setAttribute(Qt::WA_StyledBackground);
    auto* dock = new QVBoxLayout(documentLayer);
    // One pixel is left free at the left and the top, where the style draws the layer's border;
    // the right and bottom edges have none.
    dock->setContentsMargins(1, 1, 0, 0);
    dock->setSpacing(0);
    m_reviewHeaderSlot = ShellPlace(QStringLiteral("ReviewHeaderSlot"), documentLayer);
    m_reviewHeader = new ReviewHeaderView(m_reviewHeaderSlot);
    m_reviewHeaderSlot->layout()->addWidget(m_reviewHeader);
    m_compareBar = new velmor::CompareBarView(documentLayer);
    m_compareBar->setObjectName(QStringLiteral("CompareBarPart"));
    m_statusBar = new velmor::StatusBarView(documentLayer);
    m_statusBar->setObjectName(QStringLiteral("StatusBarPart"));

    // The file list and the diff, or the review section pages in their place.
    auto* sections = new QWidget(documentLayer);
    auto* sectionsLayout = new QGridLayout(sections);
    sectionsLayout->setContentsMargins(0, 0, 0, 0);
    m_filesSplitter = new QSplitter(Qt::Horizontal, sections);
    m_filesSplitter->setObjectName(QStringLiteral("FilesSplitter"));
    m_filesSplitter->setHandleWidth(1);
    // Dragging the handle can narrow the file list or the diff to its minimum size but cannot fold
    // it away.
    m_filesSplitter->setChildrenCollapsible(false);
    m_fileListSlot = ShellPlace(QStringLiteral("FileListSlot"), m_filesSplitter);
    m_fileList = new FileListView(m_fileListSlot);
    m_fileListSlot->layout()->addWidget(m_fileList);
    m_diffArea = new velmor::DiffAreaView(resources, m_filesSplitter);
    m_diffArea->setObjectName(QStringLiteral("DiffAreaPart"));
    // The order fixes the indexes that the next calls use: 0 is the file list and 1 the diff.
    m_filesSplitter->addWidget(m_fileListSlot);
    m_filesSplitter->addWidget(m_diffArea);
    // The diff takes the extra width when the window grows, while the file list keeps its own.
    m_filesSplitter->setStretchFactor(1, 1);
    // The sizes work as proportions when they do not add up to the actual width. At 1281 pixels,
    // with the 1-pixel handle, they are met exactly: 280 for the list and 1000 for the diff.
    m_filesSplitter->setSizes({280, 1000});
    m_reviewSectionsSlot = ShellPlace(QStringLiteral("ReviewSectionsSlot"), sections);
    m_reviewSections = new ReviewSectionsView(resources, m_reviewSectionsSlot);
    m_reviewSectionsSlot->layout()->addWidget(m_reviewSections);
    sectionsLayout->addWidget(m_filesSplitter, 0, 0);
    sectionsLayout->addWidget(m_reviewSectionsSlot, 0, 0);

    // These additions set the order on screen, whatever the order of creation above: the status
    // bar is made before the sections but placed below them.
    dock->addWidget(m_reviewHeaderSlot);
    dock->addWidget(m_compareBar);
    // The stretch gives the sections the remaining height, so the header, the compare bar and the
    // status bar keep theirs.
    dock->addWidget(sections, 1);
    dock->addWidget(m_statusBar);
    columns->addWidget(documentLayer, 1);

    // The loop reads members filled above, so it has to stay below their creation; earlier it
    // would bind null pointers. The casts give the list one common element type.
    for (QWidget* view : {static_cast<QWidget*>(m_compareBar), static_cast<QWidget*>(m_statusBar), static_cast<QWidget*>(m_diffArea),
                          static_cast<QWidget*>(m_fileList), static_cast<QWidget*>(m_localChanges), static_cast<QWidget*>(m_navRail),
                          static_cast<QWidget*>(m_reviewHeader)})
        FollowActiveDocument(view);
    FollowActiveDocument(m_reviewSections);
    // Toggles the splitter as a whole, so the file list and the diff leave together. Exactly one
    // side is switched on each time, the review sections in the case of the false fallback.
    Bind(this, QStringLiteral("ActiveDocument.IsFilesSection"), [this](const QVariant& value) {
        m_filesSplitter->setVisible(value.toBool());
        m_reviewSectionsSlot->setVisible(!value.toBool());
    }, false);
    // For local changes the sidebar in the side column lists the files in place of the
    // file list.
    Bind(this, QStringLiteral("ActiveDocument.IsLocal"), [this](const QVariant& value) {
        // Hiding the slot takes it out of the splitter's row, so the diff gets the full width
        // while the sidebar lists the files.
        m_fileListSlot->setVisible(!value.toBool());
        m_localChanges->setVisible(value.toBool());
    }, false);
    // The same flag also drives a style class on the diff area, so style rules can tell local
    // changes from other documents.
    BindClass(this, m_diffArea, QStringLiteral("ActiveDocument.IsLocal"), QStringLiteral("local"));
    return m_diffPage;
}

void WindowsShellView::FollowActiveDocument(QWidget* view)
{
    // A value that holds no object converts to null, which clears the view's data context. The
    // callback keeps a plain pointer, so the view must stay alive as long as the binding can run.
    Bind(this, QStringLiteral("ActiveDocument"), [view](const QVariant& value) { SetDataContext(view, value.value<QObject*>()); });
}

} // namespace velmor
