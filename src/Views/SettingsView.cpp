/*
 * Builds the settings screen with the navigation of three desktop looks around one shared set of
 * pages. The constructor creates the Windows side list, the macOS tab strip and the KDE column
 * with its close bar, and flags in the data context decide which of them show. The three lists
 * bind to the same page index, and page slots show or hide by a flag per page, so navigation and
 * pages meet only in the model. The order of the pages is a shared convention: the navigation
 * table, the flags, the slot names and the slot array are all indexed by the same position.
 */
#include "Views/SettingsView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Cards/Avatar.h"
#include "App/Controls/Icon.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/NavList.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "Views/SettingsAppearancePages.h"
#include "Views/SettingsGitPages.h"
#include "Views/SettingsNavigation.h"
#include "Views/SettingsPages.h"
#include "Views/SettingsUpdatesPage.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>

namespace velmor {

namespace {

// Each look's text is a separate member of the same type, so a pointer to member can choose the
// look: &NavigationItem::Mac reads the macOS text of whichever item it is applied to.
struct NavigationItem
{
    const char* Windows;
    const char* Mac;
    const char* Kde;
    const char* Icon;
};

// The pages in navigation order, with each look's text and the icon all looks share; the
// last item takes the Updates icon outside the Windows look.
constexpr std::array<NavigationItem, SettingsView::PageCount> Navigation = {{
    {"General", "General", "General", "Icon.Sliders"},
    {"Accounts", "Accounts", "Accounts", "Icon.Person"},
    {"Appearance", "Appearance", "Appearance", "Icon.Appearance"},
    {"Diff and merge", "Diff", "Diff", "Icon.Diff"},
    {"Git integration", "Git", "Git Integration", "Icon.Git"},
    {"Keyboard", "Shortcuts", "Shortcuts", "Icon.Keyboard"},
    {"About", "Updates", "Updates", "Icon.Info"},
}};

// The flag at a position must belong to the page at the same position in the navigation table. An
// entry moved in one table only would show a page under another page's name.
constexpr std::array<const char*, SettingsView::PageCount> PageFlags = {
    "IsGeneral", "IsAccounts", "IsAppearance", "IsDiffAndMerge", "IsGitIntegration", "IsKeyboard", "IsUpdates",
};

// Object names of the slots, in the same page order. The last one is called UpdatesSlot because
// the page built inside it already carries the name UpdatesPage.
constexpr std::array<const char*, SettingsView::PageCount> SlotNames = {
    "GeneralPage", "AccountsPage", "AppearancePage", "DiffAndMergePage", "GitIntegrationPage", "KeyboardPage", "UpdatesSlot",
};

// Position 6, the last of the seven, gives Icon.Info for Windows and Icon.Updates for the other
// looks, matching its text there. Positions 0 to 5 read the table whatever the look. The position
// must lie within the table.
QString IconOf(int position, bool windows)
{
    if (position == SettingsView::PageCount - 1 && !windows)
        return QStringLiteral("Icon.Updates");
    return QLatin1String(Navigation[static_cast<size_t>(position)].Icon);
}

// Sizes are the design's pixels; fonts in points at 96 dpi (pixels × 0.75).
constexpr QStringView ViewStyles = uR"qss(
velmor--SettingsView { background: @{ShellBackground}; }
velmor--SettingsView[onLayer="true"] { background: @{LayerBackground}; }
QScrollArea#PageScroller, QWidget#PageColumn { background: transparent; border: 0; }
QLabel[styleClass~="pageTitle"] { font-family: "@{UiDisplayFontFamily}"; font-size: 12.75pt; margin: 0 0 12px 2px; }
QWidget#Pages[styleClass~="windows"] QLabel[styleClass~="pageTitle"] { font-size: 21pt; font-weight: 600; margin: 0 0 20px 0; }
QLabel[styleClass~="section"] { font-weight: 600; margin: 18px 2px 6px 2px; }
QLabel#SignOutNote { margin: 8px 2px 8px 2px; }
QFrame[styleClass~="badge"] { background: #3A3A40; border: 0; border-radius: 6px; }
QFrame[styleClass~="badge"][styleClass~="ado"] { background: #1F6FD1; }
QFrame[styleClass~="badge"] QLabel { color: #FFFFFF; font-size: 8.25pt; font-weight: 700; background: transparent; }
QFrame#ProjectsRow { border: 0; border-top: 1px solid @{StrokeBrush}; border-radius: 0; background: transparent; }
QFrame#ProjectsRow QLabel { font-size: 9.75pt; }
QWidget#KdeCloseBar { border-top: 1px solid @{StrokeBrush}; }
QWidget#MacTabStrip { background: @{LayerBackground}; border-bottom: 1px solid @{StrokeBrush}; }
QWidget#KdePageFrame {
    background: @{EditorBackground}; border: 1px solid @{StrokeBrush}; border-radius: @{ControlCornerRadius}px;
}
velmor--PageTab { border: 0; padding: 0; background: transparent; }
QWidget#MacTabs velmor--PageTab { min-width: 78px; max-width: 78px; min-height: 52px; max-height: 52px; border-radius: 8px; }
QWidget#MacTabs velmor--PageTab:checked { background: @{SelectionFillBrush}; }
QWidget#MacTabs QLabel#PageTabText { font-size: 8.625pt; }
QWidget#KdePages velmor--PageTab { min-height: 70px; max-height: 70px; border-radius: @{ControlCornerRadius}px; }
QWidget#KdePages velmor--PageTab:checked, QWidget#KdePages velmor--PageTab:hover { background: @{SelectionFillBrush}; }
QWidget#KdePages QLabel#PageTabText { font-size: 9pt; }
QLabel#PageTabText[tone="TextSecondaryBrush"] { color: @{TextSecondaryBrush}; }
QLabel#PageTabText[tone="AccentBrush"] { color: @{AccentBrush}; }
QLabel#PageTabText { background: transparent; }
)qss";

// A value that does not convert to true hides the widget. Looks, page slots and update dots all go
// through this function.
void ShowWhile(QObject* view, QWidget* widget, const QString& path)
{
    Bind(view, path, [widget](const QVariant& value) { widget->setVisible(value.toBool()); }, false);
}

// The dot of the last item, shown while the model's updates say an update is out.
UpdateDot* AddUpdateDot(QObject* view, QWidget* item)
{
    auto* dot = new UpdateDot(item);
    // The dotted path leads through the view's updates model to its flag, so the dot needs no data
    // context of its own.
    ShowWhile(view, dot, QStringLiteral("Updates.IsUpdateAvailable"));
    return dot;
}

// How one of the icon-over-text lists looks: its name, its spacing between items, its
// icons' size and their spacing to the text, and the unselected text's colour key (the
// macOS tabs grey theirs; selected, icon and text take the accent).
struct PageTabLook
{
    QString Name;
    QString AccessibleName;
    int Spacing;
    int IconSize;
    int IconSpacing;
    // Empty means the text keeps its ordinary colour, selected or not, and the icon is in the
    // accent colour in both states.
    QString TextTone;
};

// The pages as icon-over-text items with the texts of one look.
PageTabList* BuildPageTabs(Qt::Orientation orientation, const char* NavigationItem::*text, const PageTabLook& look, QWidget* parent)
{
    auto* tabs = new PageTabList(orientation, parent);
    tabs->setObjectName(look.Name);
    tabs->setAccessibleName(look.AccessibleName);
    // Relies on the tab list arranging its items in a box layout, whichever orientation it was
    // given.
    static_cast<QBoxLayout*>(tabs->layout())->setSpacing(look.Spacing);
    QStringList texts;
    for (const NavigationItem& item : Navigation)
        texts.append(QLatin1String(item.*text));
    tabs->SetItems(texts);
    // The macOS icons are grey until selected; the KDE icons are always the accent.
    const QString iconTone = look.TextTone.isEmpty() ? QStringLiteral("AccentBrush") : look.TextTone;
    const QString selectedText = look.TextTone.isEmpty() ? QString() : QStringLiteral("AccentBrush");
    for (int position = 0; position < SettingsView::PageCount; ++position) {
        // The item widgets are the tabs for the texts set above, in the same order, so SetItems
        // has to come first and the position finds the matching icon.
        auto* tab = static_cast<PageTab*>(tabs->ItemWidgets()[static_cast<size_t>(position)]);
        tab->SetIconKey(IconOf(position, false));
        tab->IconWidget()->setFixedSize(look.IconSize, look.IconSize);
        tab->layout()->setSpacing(look.IconSpacing);
        tab->SetTones(iconTone, QStringLiteral("AccentBrush"), look.TextTone, selectedText);
    }
    return tabs;
}

} // namespace

SettingsView::SettingsView(QWidget* parent)
    : QWidget(parent)
{
    // A subclass of QWidget does not paint a style sheet background by itself; without this
    // attribute the background rules for the view would have no visible effect.
    setAttribute(Qt::WA_StyledBackground);
    // Comes before the pages are built, because their refresh choices need the converter to appear
    // as text.
    RegisterSettingsPageTypes();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The navigation of all three looks is created regardless of the current one, so a change of
    // look only changes visibility. The tab strip goes on top, the side lists share the middle row
    // with the pages, and the close bar goes below.
    root->addWidget(BuildMacTabs());
    auto* middle = new QHBoxLayout();
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(BuildWindowsNavigation());
    middle->addWidget(BuildKdePages());
    // The pages carry the only stretch in the row, so they take the width the visible navigation
    // leaves.
    middle->addWidget(BuildPageContainer(), 1);
    root->addLayout(middle, 1);
    root->addWidget(BuildKdeCloseBar());
    // Applied after the children have been built, since the rules reach down to widgets by name
    // and class, including those on the pages.
    LocalStyleSheet::Apply(this, ViewStyles.toString());
}

SettingsView::~SettingsView() = default;

// The argument must be a ChoiceList, as the cast is not checked; the callers pass the Windows list
// and the two tab lists. Because they share one path, a choice made in one list reaches the others
// through the model, and a hidden list is already right when its look appears. Without a valid
// index the list gets -1, meaning no selection, rather than the 0 that would select the first
// page.
void SettingsView::BindPageIndex(QWidget* list)
{
    auto* choices = static_cast<ChoiceList*>(list);
    BindTwoWay(
        this, QStringLiteral("PageIndex"),
        [choices](const QVariant& value) { choices->SetSelectedIndex(value.isValid() ? value.toInt() : -1); }, choices,
        &ChoiceList::SelectedIndexChanged);
}

QWidget* SettingsView::BuildWindowsNavigation()
{
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("WindowsNavigation"));
    // A content width of 300 plus the 8-pixel margin on both sides, 316 in total. The margins set
    // just below use the same 8.
    side->setFixedWidth(300 + 2 * 8);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);

    // The identity row: who the user is and how many accounts are connected.
    auto* identity = new QHBoxLayout();
    identity->setContentsMargins(12, 8, 12, 16);
    identity->setSpacing(12);
    auto* avatar = new Avatar(side);
    avatar->setObjectName(QStringLiteral("IdentityAvatar"));
    avatar->setFixedSize(56, 56);
    auto* names = new QVBoxLayout();
    names->setSpacing(0);
    auto* userName = new QLabel(side);
    userName->setObjectName(QStringLiteral("UserNameText"));
    // QFont is a value, so the weight is changed on a copy of the label's font and set back;
    // family and size stay as they were.
    QFont bold = userName->font();
    bold.setWeight(QFont::DemiBold);
    userName->setFont(bold);
    auto* summary = new QLabel(side);
    summary->setObjectName(QStringLiteral("AccountsSummaryText"));
    SetStyleClass(summary, QStringLiteral("caption"), true);
    names->addStretch(1);
    names->addWidget(userName);
    names->addWidget(summary);
    names->addStretch(1);
    identity->addWidget(avatar);
    identity->addLayout(names, 1);
    column->addLayout(identity);
    // The user name is bound twice, once for the avatar and once for the label beside it, so both
    // change together.
    Bind(this, QStringLiteral("UserName"), [avatar](const QVariant& value) { avatar->SetDisplayName(value.toString()); });
    BindText(this, userName, QStringLiteral("UserName"));
    BindText(this, summary, QStringLiteral("AccountsSummary"));

    auto* search = new QLineEdit(side);
    search->setObjectName(QStringLiteral("SearchBox"));
    search->setPlaceholderText(QStringLiteral("Find a setting"));
    search->setAccessibleName(QStringLiteral("Find a setting"));
    auto* searchRow = new QHBoxLayout();
    searchRow->setContentsMargins(4, 0, 4, 10);
    searchRow->addWidget(search);
    column->addLayout(searchRow);
    BindText(this, search, QStringLiteral("SearchText"));

    auto* nav = new NavList(side);
    nav->setObjectName(QStringLiteral("WindowsNav"));
    nav->setAccessibleName(QStringLiteral("Settings"));
    SetStyleClass(nav, QStringLiteral("nav"), true);
    QStringList texts;
    for (const NavigationItem& item : Navigation)
        texts.append(QLatin1String(item.Windows));
    nav->SetItems(texts);
    // The icons can be set only now, as the item widgets belong to the texts given to SetItems.
    // The Windows look keeps the table's icon for the last item too.
    for (int position = 0; position < PageCount; ++position)
        static_cast<NavItem*>(nav->ItemWidgets()[static_cast<size_t>(position)])->SetIconKey(IconOf(position, true));
    QWidget* about = nav->ItemWidgets().back();
    // The last item gets a layout of its own, whose stretch pushes the dot to the right edge, 8
    // pixels in. The dots of the other looks are placed by coordinates instead.
    auto* aboutLayout = new QHBoxLayout(about);
    aboutLayout->setContentsMargins(0, 0, 8, 0);
    aboutLayout->addStretch(1);
    UpdateDot* dot = AddUpdateDot(this, about);
    dot->setToolTip(QStringLiteral("Update available"));
    // A widget that lets mouse events through gets no tooltip of its own. This dot has one, so it
    // has to receive the mouse.
    dot->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    aboutLayout->addWidget(dot, 0, Qt::AlignVCenter);
    column->addWidget(nav, 1);
    BindPageIndex(nav);
    ShowWhile(this, side, QStringLiteral("IsWindowsStyle"));
    return side;
}

// The strip spans the view's full width and the tabs are centred in it, so the background and the
// line below reach both edges.
QWidget* SettingsView::BuildMacTabs()
{
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("MacTabStrip"));
    strip->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 4, 0, 6);
    PageTabList* tabs = BuildPageTabs(Qt::Horizontal, &NavigationItem::Mac, {QStringLiteral("MacTabs"), QStringLiteral("Settings sections"), 4, 22, 4,
                                                                           QStringLiteral("TextSecondaryBrush")},
                                      strip);
    // The dot is placed by coordinates inside the last tab: x = 78 - 18 - 8 = 52. The 78 repeats
    // the tab width fixed in the style sheet, so the two must change together.
    UpdateDot* dot = AddUpdateDot(this, tabs->ItemWidgets().back());
    dot->move(78 - 18 - 8, 6); // right and top of the 78-wide tab, 18 in from its right
    row->addWidget(tabs, 0, Qt::AlignHCenter);
    BindPageIndex(tabs);
    ShowWhile(this, strip, QStringLiteral("IsMacStyle"));
    return strip;
}

// Two nested widgets: the outer one holds the margins and is what gets shown or hidden, the inner
// frame has the border and background. The right margin is 0 because the pages beside it bring
// their own.
QWidget* SettingsView::BuildKdePages()
{
    auto* outer = new QWidget(this);
    outer->setObjectName(QStringLiteral("KdePageColumn"));
    auto* margins = new QVBoxLayout(outer);
    margins->setContentsMargins(8, 8, 0, 8);
    auto* frame = new QWidget(outer);
    frame->setObjectName(QStringLiteral("KdePageFrame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setFixedWidth(130);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(4, 6, 4, 6);
    PageTabList* pages =
        BuildPageTabs(Qt::Vertical, &NavigationItem::Kde, {QStringLiteral("KdePages"), QStringLiteral("Settings pages"), 2, 28, 6, QString()}, frame);
    // The offsets give a fixed x of 90 and y of 4 in the last item. They do not follow the layout,
    // so a different frame width would need a new number here.
    UpdateDot* dot = AddUpdateDot(this, pages->ItemWidgets().back());
    dot->move(120 - 22 - 8, 4); // right and top of the 120-wide item, 22 in from its right
    inner->addWidget(pages);
    // Takes the spare height, so the items stay together at the top of the frame.
    inner->addStretch(1);
    margins->addWidget(frame, 1);
    BindPageIndex(pages);
    ShowWhile(this, outer, QStringLiteral("IsKdeStyle"));
    return outer;
}

// Bound to the same flag as the KDE page column, so the two appear and disappear together. The
// stretch keeps the button at the right.
QWidget* SettingsView::BuildKdeCloseBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("KdeCloseBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 10, 10, 10);
    row->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), bar);
    close->setObjectName(QStringLiteral("KdeCloseButton"));
    row->addWidget(close);
    BindCommand(this, close, QStringLiteral("CloseCommand"));
    ShowWhile(this, bar, QStringLiteral("IsKdeStyle"));
    return bar;
}

QScrollArea* SettingsView::BuildPageContainer()
{
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("PageScroller"));
    // Lets the column follow the width of the viewport, so texts wrap instead of forcing a
    // horizontal scroll bar.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget(scroller);
    column->setObjectName(QStringLiteral("PageColumn"));
    auto* centring = new QHBoxLayout(column);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* pages = new QWidget(column);
    pages->setObjectName(QStringLiteral("Pages"));
    // The pages grow with the window up to 1000 and stay centred beyond that: in a column 1400
    // wide, the two spacers share the remaining 400 and leave 200 on either side.
    pages->setMaximumWidth(1000);
    auto* stack = new QVBoxLayout(pages);
    stack->setSpacing(4);
    centring->addStretch(0);
    centring->addWidget(pages, 1);
    centring->addStretch(0);
    auto* title = new QLabel(pages);
    title->setObjectName(QStringLiteral("PageTitle"));
    SetStyleClass(title, QStringLiteral("pageTitle"), true);
    BindText(this, title, QStringLiteral("PageTitle"));
    stack->addWidget(title);
    // Switches what depends on the look inside the shared pages: the class on their container,
    // which raises the title from 12.75pt to 21pt in the style sheet, and the margins, which a
    // style sheet cannot set on a layout.
    Bind(this, QStringLiteral("IsWindowsStyle"), [pages, stack, title](const QVariant& value) {
        const bool windows = value.toBool();
        SetStyleClass(pages, QStringLiteral("windows"), windows);
        // The title's rule reads the class of its parent, which the sheet sees only when
        // the title itself is polished again.
        title->style()->unpolish(title);
        title->style()->polish(title);
        stack->setContentsMargins(windows ? QMargins(28, 20, 40, 24) : QMargins(24, 16, 24, 24));
    }, false);

    // A slot is created for every page at once and kept; changing pages only changes which slot is
    // visible, so the state of a page's controls survives. The slots share one column, where
    // hidden ones take no room.
    for (int position = 0; position < PageCount; ++position) {
        auto* slot = new QWidget(pages);
        slot->setObjectName(QLatin1String(SlotNames[static_cast<size_t>(position)]));
        auto* slotLayout = new QVBoxLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        slotLayout->setSpacing(4);
        ShowWhile(this, slot, QLatin1String(PageFlags[static_cast<size_t>(position)]));
        m_pageSlots[static_cast<size_t>(position)] = slot;
        stack->addWidget(slot);
    }
    // The builders add to the slot's layout, so they run after the loop that creates it. The
    // indexes repeat the order of the navigation table: slot 4, for example, is Git integration in
    // the table, the flags and the names.
    BuildGeneralPage(this, m_pageSlots[0]);
    BuildAccountsPage(this, m_pageSlots[1]);
    BuildAppearancePage(this, m_pageSlots[2]);
    BuildDiffAndMergePage(this, m_pageSlots[3]);
    BuildGitIntegrationPage(this, m_pageSlots[4]);
    BuildKeyboardPage(this, m_pageSlots[5]);
    BuildUpdatesPage(this, m_pageSlots[6]);
    // Absorbs the height a short page leaves over, so its cards stay at the top instead of
    // spreading out.
    stack->addStretch(1);
    // The column is handed over last: QScrollArea expects the widget's layout to be in place
    // before this call, and it takes ownership of the widget.
    scroller->setWidget(column);
    return scroller;
}

} // namespace velmor
