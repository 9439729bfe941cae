/*
 * Builds the macOS content as pages stacked in one grid cell and ties them to a model through
 * property paths. The constructor creates all pages up front; visibility bindings then choose the
 * page, and data-context bindings hand parts of the model, such as the active document, to the
 * views inside. SetModel supplies the object those paths start from. The Build methods return a
 * widget for the caller to place and also fill member pointers that later steps read, so their
 * order matters.
 */
#include "Views/Shell/MacShellView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Cards/Avatar.h"
#include "App/Controls/GeometryIconEngine.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Platform/WindowChrome.h"
#include "Review/ReviewIdentity.h"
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
#include "Views/Shell/MacCaptionButtons.h"
#include "Views/Shell/ShellParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The shell's own rules: they reach the views placed in it (the tab strips' tabs) and win
// over the application's. A checked tab shows the selection fill behind its content in
// the primary text colour; the others have no fill, no border and the secondary colour.
constexpr QStringView MacShellStyles = uR"qss(
velmor--MacShellView { background: @{ShellBackground}; }
QWidget#SidebarCard {
    background: @{LayerBackground}; border: 1px solid @{CardBorderBrush}; border-radius: @{LayerCornerRadius}px;
}
QWidget#IdentityBar { background: transparent; border: 0; border-top: 1px solid @{StrokeBrush}; }
QPushButton[styleClass~="tab"] {
    min-height: 28px; max-height: 28px; max-width: 280px; padding: 0;
    border: 0; border-radius: 6px; background: transparent; color: @{TextSecondaryBrush};
}
velmor--ContentTabButton[styleClass~="tab"] { qproperty-LeftPadding: 10; qproperty-RightPadding: 4; }
QPushButton[styleClass~="tab"]:hover { background: @{ControlFillBrush@0.5}; }
QPushButton[styleClass~="tab"]:checked { background: @{SelectionFillBrush}; color: @{TextPrimaryBrush}; }
QPushButton[styleClass~="newTab"] { min-width: 26px; max-width: 26px; min-height: 26px; max-height: 26px; border-radius: 7px; }
)qss";

} // namespace

MacShellView::MacShellView(const ResourceRegistry& resources, QWidget* parent)
    : QWidget(parent)
{
    // A QWidget subclass paints a style sheet background only with this attribute, and the shell's
    // own background rule relies on it.
    setAttribute(Qt::WA_StyledBackground);
    // The pages lie on top of each other; the model shows at most one.
    auto* pages = new QGridLayout(this);
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(0);
    // A braced list is evaluated from left to right, so the pages are built in this order. All of
    // them go into cell (0, 0) and share the full area.
    for (QWidget* page : {BuildInboxPage(), BuildStartPage(), BuildMergePage(resources), BuildDiffPage(resources)})
        pages->addWidget(page, 0, 0);
    // The last argument stands in while the path cannot be read, so a page without a readable flag
    // is hidden rather than shown.
    Bind(this, QStringLiteral("IsInboxShown"), [this](const QVariant& value) { m_inboxPage->setVisible(value.toBool()); }, false);
    Bind(this, QStringLiteral("IsStartPageShown"), [this](const QVariant& value) { m_startPage->setVisible(value.toBool()); }, false);
    Bind(this, QStringLiteral("IsMergeShown"), [this](const QVariant& value) { m_mergePage->setVisible(value.toBool()); }, false);
    Bind(this, QStringLiteral("IsDiffShown"), [this](const QVariant& value) { m_diffPage->setVisible(value.toBool()); }, false);

    // Over every page: in the 80-pixel padding of the inbox and start title rows, and
    // over the card's strip on the diff page.
    m_captionButtons = new MacCaptionButtons(this);
    // The group is placed by hand, outside the grid. It covers x 20 to 72, which leaves 8 pixels
    // before the 80-pixel padding ends, and y 20 to 32, which centres it at 26, half of the
    // 52-pixel title row.
    m_captionButtons->move(CaptionButtonsAt);
    // The pages are siblings covering the same area, so the group has to be on top of them to be
    // seen and clicked.
    m_captionButtons->raise();
    LocalStyleSheet::Apply(this, MacShellStyles.toString());
}

MacShellView::~MacShellView() = default;

void MacShellView::SetModel(QObject* model)
{
    // The paths bound on the shell are resolved from this object. The tab strips and the merge
    // area work with the window's model itself, so they are given it directly below.
    SetDataContext(this, model);
    // This reaches the strips that AddTabs recorded; a strip created in another way would be left
    // without a model.
    for (DocumentTabsView* tabs : m_tabStrips)
        SetDataContext(tabs, model);
    // The merge area has two sources: the window's model from here, and the merge of the active
    // document as its data context from the binding in BuildMergePage.
    m_mergeArea->SetShell(model);
}

void MacShellView::SetCaptionButtonsVisible(bool visible)
{
    m_captionButtons->setVisible(visible);
}

void MacShellView::FollowActiveDocument(QWidget* view)
{
    // A value that holds no object converts to null, which clears the view's data context. The
    // callback keeps a plain pointer, so the view must stay alive as long as the binding can run;
    // the views passed by BuildDiffPage are descendants of the shell.
    Bind(this, QStringLiteral("ActiveDocument"), [view](const QVariant& value) { SetDataContext(view, value.value<QObject*>()); });
}

// A transparent row of the title height at the top of `page` that moves the window, with
// a horizontal layout for its content.
QWidget* MacShellView::TitleRow(QWidget* page, int leftPadding)
{
    auto* row = new QWidget(page);
    row->setFixedHeight(TitleRowHeight);
    // The row as a whole drags the window, so a control placed in it has to be marked interactive,
    // as AddTabs and InboxButton do, to take its own clicks.
    WindowChrome::MarkCaptionArea(row);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(leftPadding, 0, 14, 0);
    layout->setSpacing(6);
    // The page must already have a layout, and the row is appended to it. Call this before adding
    // the page's content, or the row ends up below that content.
    page->layout()->addWidget(row);
    return row;
}

DocumentTabsView* MacShellView::AddTabs(QWidget* row)
{
    auto* tabs = new DocumentTabsView(row);
    tabs->setObjectName(QStringLiteral("DocumentTabs"));
    WindowChrome::MarkInteractive(tabs);
    // SetModel walks this list to hand over the model. The strip is not placed in a layout here;
    // the caller does that, since its position differs between pages.
    m_tabStrips.append(tabs);
    return tabs;
}

QPushButton* MacShellView::InboxButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("Inbox"), parent);
    // More than one page has such a button, so the caller gives each its own object name.
    button->setObjectName(name);
    // QIcon takes ownership of the engine, so nothing here has to delete it.
    button->setIcon(QIcon(new GeometryIconEngine(QStringLiteral("Icon.Inbox"), QStringLiteral("TextPrimaryBrush"))));
    button->setIconSize(QSize(14, 14));
    button->setAccessibleName(QStringLiteral("Inbox"));
    button->setToolTip(QStringLiteral("Inbox"));
    WindowChrome::MarkInteractive(button);
    // The command is looked up through the shell's data context, so the button needs none of its
    // own.
    BindCommand(this, button, QStringLiteral("ShowInboxCommand"));
    return button;
}

QWidget* MacShellView::BuildInboxPage()
{
    m_inboxPage = ShellPlace(QStringLiteral("MacInboxPage"), this);
    QWidget* row = TitleRow(m_inboxPage, 80);
    // The cast relies on TitleRow creating a QHBoxLayout; a different layout there would make it
    // invalid here and in BuildStartPage.
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    // A stretch ahead of the strip pushes the tabs to the right end, away from the caption
    // buttons.
    layout->addStretch(1);
    layout->addWidget(AddTabs(row), 0, Qt::AlignVCenter);
    auto* inbox = new InboxView(m_inboxPage);
    inbox->setObjectName(QStringLiteral("InboxView"));
    m_inboxPage->layout()->addWidget(inbox);
    // The inbox view works on the model's Inbox object, not on the window's model, and gets null
    // while there is none.
    Bind(this, QStringLiteral("Inbox"), [inbox](const QVariant& value) { SetDataContext(inbox, value.value<QObject*>()); });
    return m_inboxPage;
}

QWidget* MacShellView::BuildStartPage()
{
    m_startPage = ShellPlace(QStringLiteral("MacStartPage"), this);
    QWidget* row = TitleRow(m_startPage, 80);
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    // The strip takes the width its tabs want, and shrinks them when short of room.
    layout->addWidget(AddTabs(row), 0, Qt::AlignVCenter);
    // The stretch between the strip and the button keeps the tabs at the left and the inbox button
    // at the right.
    layout->addStretch(1);
    layout->addWidget(InboxButton(QStringLiteral("StartInboxButton"), row), 0, Qt::AlignVCenter);
    auto* start = new StartPageView(m_startPage);
    start->setObjectName(QStringLiteral("StartPageView"));
    m_startPage->layout()->addWidget(start);
    // The path goes through the active document, so switching documents also switches the start
    // page object, and a document without one leaves the view with null.
    Bind(this, QStringLiteral("ActiveDocument.StartPage"), [start](const QVariant& value) { SetDataContext(start, value.value<QObject*>()); });
    return m_startPage;
}

QWidget* MacShellView::BuildMergePage(const ResourceRegistry& resources)
{
    m_mergePage = ShellPlace(QStringLiteral("MacMergePage"), this);
    // No tabs: an empty strip that moves the window.
    auto* strip = new QWidget(m_mergePage);
    strip->setObjectName(QStringLiteral("MergeDragStrip"));
    strip->setFixedHeight(TitleRowHeight);
    WindowChrome::MarkCaptionArea(strip);
    m_mergePage->layout()->addWidget(strip);
    // SetModel uses this pointer without a check, so it has to be set during construction.
    m_mergeArea = new MergeAreaView(resources, m_mergePage);
    m_mergeArea->setObjectName(QStringLiteral("MergeAreaView"));
    m_mergePage->layout()->addWidget(m_mergeArea);
    Bind(this, QStringLiteral("ActiveDocument.Merge"), [this](const QVariant& value) { SetDataContext(m_mergeArea, value.value<QObject*>()); });
    return m_mergePage;
}

QWidget* MacShellView::BuildDiffPage(const ResourceRegistry& resources)
{
    m_diffPage = new QWidget(this);
    m_diffPage->setObjectName(QStringLiteral("MacDiffPage"));
    auto* columns = new QHBoxLayout(m_diffPage);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    auto* cardColumn = new QWidget(m_diffPage);
    // The fixed 296 pixels include the layout margin on both sides, which leaves 296 - 2 * 8 = 280
    // for the card itself.
    cardColumn->setFixedWidth(CardColumnWidth);
    auto* cardLayout = new QVBoxLayout(cardColumn);
    cardLayout->setContentsMargins(CardMargin, CardMargin, CardMargin, CardMargin);
    cardLayout->addWidget(BuildSidebarCard(cardColumn));
    columns->addWidget(cardColumn);
    // The stretch gives the main column the width left over beside the fixed card column.
    columns->addWidget(BuildMainColumn(resources, m_diffPage), 1);

    // This loop reads members filled by BuildSidebarCard and BuildMainColumn, so it has to come
    // after both calls; earlier it would bind null pointers. The casts give the list one common
    // element type.
    for (QWidget* view : {static_cast<QWidget*>(m_compareBar), static_cast<QWidget*>(m_statusBar), static_cast<QWidget*>(m_diffArea),
                          static_cast<QWidget*>(m_fileList), static_cast<QWidget*>(m_localChanges), static_cast<QWidget*>(m_navRail),
                          static_cast<QWidget*>(m_reviewHeader), static_cast<QWidget*>(m_reviewSections)})
        FollowActiveDocument(view);
    // One flag drives both widgets in opposite directions, so exactly one is switched on each
    // time. With the false fallback that is the review sections.
    Bind(this, QStringLiteral("ActiveDocument.IsFilesSection"), [this](const QVariant& value) {
        m_diffArea->setVisible(value.toBool());
        m_reviewSectionsSlot->setVisible(!value.toBool());
    }, false);
    // For local changes the sidebar lists the files in place of the file list.
    Bind(this, QStringLiteral("ActiveDocument.IsLocal"), [this](const QVariant& value) {
        m_fileList->setVisible(!value.toBool());
        m_localChanges->setVisible(value.toBool());
    }, false);
    return m_diffPage;
}

QWidget* MacShellView::BuildSidebarCard(QWidget* parent)
{
    m_sidebarCard = ShellPlace(QStringLiteral("SidebarCard"), parent);
    // ShellPlace always creates a QVBoxLayout, which the cast depends on; the stretch argument
    // used below is not part of QLayout.
    auto* dock = static_cast<QVBoxLayout*>(m_sidebarCard->layout());
    // Inside the card's one-pixel border.
    dock->setContentsMargins(1, 1, 1, 1);

    auto* strip = new QWidget(m_sidebarCard);
    strip->setObjectName(QStringLiteral("SidebarDragStrip"));
    // Below the 8-pixel card margin and the 1-pixel border the strip covers y 9 to 53, so the
    // caption buttons at y 20 to 32 lie within it.
    strip->setFixedHeight(CardStripHeight);
    WindowChrome::MarkCaptionArea(strip);
    dock->addWidget(strip);
    // The pull request's sections as a row of buttons (empty for other documents).
    m_sidebarRailSlot = ShellPlace(QStringLiteral("SidebarRailSlot"), m_sidebarCard);
    // ShellPlace switches styled backgrounds on. The slot lies on the card, so it is switched off
    // again here to let the card's own fill show.
    m_sidebarRailSlot->setAttribute(Qt::WA_StyledBackground, false);
    // The 4 pixels at the bottom separate the rail from the lists below it.
    m_sidebarRailSlot->layout()->setContentsMargins(0, 0, 0, 4);
    m_navRail = new NavRailView(m_sidebarRailSlot);
    m_navRail->SetOrientation(Qt::Horizontal);
    // The cast reaches the overload with an alignment, which centres the rail instead of
    // stretching it across the card.
    static_cast<QVBoxLayout*>(m_sidebarRailSlot->layout())->addWidget(m_navRail, 0, Qt::AlignHCenter);
    dock->addWidget(m_sidebarRailSlot);

    // The file list, or the local-changes sidebar in its place.
    auto* lists = new QWidget(m_sidebarCard);
    auto* listsLayout = new QGridLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    m_fileList = new FileListView(lists);
    m_localChanges = new LocalChangesView(lists);
    listsLayout->addWidget(m_fileList, 0, 0);
    listsLayout->addWidget(m_localChanges, 0, 0);
    // The lists take the spare height, which keeps the identity bar at the bottom edge of the
    // card.
    dock->addWidget(lists, 1);

    // Who is signed in to the pull request, once that is known.
    m_identityBar = new QWidget(m_sidebarCard);
    m_identityBar->setObjectName(QStringLiteral("IdentityBar"));
    m_identityBar->setAttribute(Qt::WA_StyledBackground);
    m_identityBar->setFixedHeight(CardStripHeight);
    // Starts hidden so that no empty bar shows before the binding below delivers an identity.
    m_identityBar->hide();
    auto* identity = new QHBoxLayout(m_identityBar);
    identity->setContentsMargins(16, 0, 16, 0);
    identity->setSpacing(8);
    auto* avatar = new Avatar(m_identityBar);
    avatar->setObjectName(QStringLiteral("Avatar"));
    avatar->setFixedSize(20, 20);
    auto* name = new QLabel(m_identityBar);
    name->setObjectName(QStringLiteral("IdentityName"));
    // The name comes from data, so it is shown literally; with automatic detection a name
    // containing markup could be rendered as rich text.
    name->setTextFormat(Qt::PlainText);
    SetStyleClass(name, QStringLiteral("caption"), true);
    identity->addWidget(avatar, 0, Qt::AlignVCenter);
    identity->addWidget(name, 1, Qt::AlignVCenter);
    dock->addWidget(m_identityBar);
    // No fallback is passed here, so the callback decides by type: a value that is not exactly a
    // ReviewIdentity, including an invalid one, counts as unknown.
    Bind(this, QStringLiteral("ActiveDocument.PullRequest.Me"), [this, avatar, name](const QVariant& value) {
        const bool known = value.metaType() == QMetaType::fromType<ReviewIdentity>();
        const QString displayName = known ? value.value<ReviewIdentity>().DisplayName : QString();
        // An empty optional means that nobody is known, which differs from a known person whose
        // display name is empty.
        avatar->SetDisplayName(known ? std::optional(displayName) : std::nullopt);
        name->setText(displayName);
        m_identityBar->setVisible(known);
    });
    return m_sidebarCard;
}

QWidget* MacShellView::BuildDiffTitleRow(QWidget* parent)
{
    m_diffTitleRow = new QWidget(parent);
    m_diffTitleRow->setObjectName(QStringLiteral("DiffTitleRow"));
    m_diffTitleRow->setFixedHeight(TitleRowHeight);
    WindowChrome::MarkCaptionArea(m_diffTitleRow);
    auto* layout = new QHBoxLayout(m_diffTitleRow);
    // A left margin of 14 is enough, unlike the 80 on the inbox and start pages, because this row
    // starts to the right of the 296-pixel card column, where the caption buttons do not reach.
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(6);
    layout->addWidget(AddTabs(m_diffTitleRow), 0, Qt::AlignVCenter);
    layout->addStretch(1);

    layout->addWidget(InboxButton(QStringLiteral("DiffInboxButton"), m_diffTitleRow), 0, Qt::AlignVCenter);
    auto* pill = new QPushButton(m_diffTitleRow);
    pill->setObjectName(QStringLiteral("UpdatePill"));
    SetStyleClass(pill, QStringLiteral("updatePill"), true);
    WindowChrome::MarkInteractive(pill);
    BindUpdatePill(this, pill);
    layout->addWidget(pill, 0, Qt::AlignVCenter);

    // The null geometry makes ShellIconButton take the icon from the key.
    QPushButton* settings = ShellIconButton(QStringLiteral("SettingsButton"), QStringLiteral("icon"), nullptr, QStringLiteral("Icon.Settings"), m_diffTitleRow);
    settings->setToolTip(QStringLiteral("Settings (\u2318,)"));
    settings->setAccessibleName(QStringLiteral("Settings"));
    WindowChrome::MarkInteractive(settings);
    BindCommand(this, settings, QStringLiteral("OpenSettingsCommand"));
    layout->addWidget(settings, 0, Qt::AlignVCenter);
    return m_diffTitleRow;
}

QWidget* MacShellView::BuildMainColumn(const ResourceRegistry& resources, QWidget* parent)
{
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("MainColumn"));
    auto* dock = new QVBoxLayout(column);
    dock->setContentsMargins(0, 0, 0, 0);
    dock->setSpacing(0);
    // The order of the additions to this layout is the order on screen, from top to bottom.
    dock->addWidget(BuildDiffTitleRow(column));
    m_reviewHeaderSlot = ShellPlace(QStringLiteral("ReviewHeaderSlot"), column);
    m_reviewHeader = new ReviewHeaderView(m_reviewHeaderSlot);
    m_reviewHeaderSlot->layout()->addWidget(m_reviewHeader);
    dock->addWidget(m_reviewHeaderSlot);
    m_compareBar = new velmor::CompareBarView(column);
    m_compareBar->setObjectName(QStringLiteral("CompareBarPart"));
    dock->addWidget(m_compareBar);

    // The diff, or the review section pages in its place.
    auto* sections = new QWidget(column);
    auto* sectionsLayout = new QGridLayout(sections);
    sectionsLayout->setContentsMargins(0, 0, 0, 0);
    m_diffArea = new velmor::DiffAreaView(resources, sections);
    m_diffArea->setObjectName(QStringLiteral("DiffAreaPart"));
    m_reviewSectionsSlot = ShellPlace(QStringLiteral("ReviewSectionsSlot"), sections);
    m_reviewSections = new ReviewSectionsView(resources, m_reviewSectionsSlot);
    m_reviewSectionsSlot->layout()->addWidget(m_reviewSections);
    sectionsLayout->addWidget(m_diffArea, 0, 0);
    // Both widgets share one cell, and the IsFilesSection binding in BuildDiffPage decides which
    // shows. The slot is toggled rather than the view inside it.
    sectionsLayout->addWidget(m_reviewSectionsSlot, 0, 0);
    // The stretch gives this part the remaining height, so the rows above it and the status bar
    // keep theirs.
    dock->addWidget(sections, 1);

    // The look never shows the status bar's update slot.
    m_statusBar = new velmor::StatusBarView(column);
    m_statusBar->setObjectName(QStringLiteral("StatusBarPart"));
    dock->addWidget(m_statusBar);
    return column;
}

} // namespace velmor
