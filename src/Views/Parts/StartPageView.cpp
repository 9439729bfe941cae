/*
 * Lays out the start page and ties it by path names to the view model in its data context. The
 * constructor builds the fixed parts once: a launch banner, the ways to open something beside a
 * drop zone, three cards and the terminal hints. After that, bindings set texts and visibility,
 * and ShowRows remakes a card's rows when its list arrives. User actions go the other way: buttons
 * run named commands, Enter in the link box goes through OpenLink, and a drop is sorted into paths
 * or text for DropAsync. Those last two look the model up when they run.
 */
#include "Views/Parts/StartPageView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Icon.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/PaintResources.h"
#include "App/Controls/Widgets/DashedOutline.h"
#include "App/Controls/Widgets/FlowLayout.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/Ui/Command.h"
#include "App/ViewModels/StartPageViewModel.h"
#include "Foundation/Detach.h"
#include "Views/Parts/StartPageRowViews.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The page's own rules. Sizes the design gives in pixels are written in points at 96 dpi
// (12.5 px = 9.375 pt). A styled button states every state: Fusion stops drawing a button
// the sheet styles at all.
constexpr QStringView StartPageStyles = uR"qss(
QScrollArea#StartScroll, QWidget#StartScrollContent { background: transparent; border: 0; }
QLabel#StartTitle { font-size: 19.5pt; }
QPushButton[styleClass~="startAction"] {
    min-height: @{ToolbarControlHeight}px; max-height: @{ToolbarControlHeight}px; padding: 0 14px;
}
QPushButton[styleClass~="primary"] QLabel { color: @{OnAccentBrush}; font-weight: 600; }
QPushButton[styleClass~="primary"] QLabel:disabled { color: @{TextTertiaryBrush}; }
QFrame[styleClass~="startCard"] { padding: 14px 8px 10px 8px; }
QPushButton[styleClass~="startRow"] {
    min-height: 44px; padding: 0; text-align: left; background: transparent; border: 0;
    border-radius: @{ControlCornerRadius}px;
}
QPushButton[styleClass~="startRow"]:hover, QPushButton[styleClass~="startRow"]:pressed { background: @{SelectionFillBrush}; }
QPushButton[styleClass~="startRow"]:focus { border: 1px solid @{ControlStrokeBrush}; }
QPushButton[styleClass~="pin"] {
    min-width: 30px; max-width: 30px; min-height: 30px; max-height: 30px; padding: 0; background: transparent; border: 0;
    border-radius: @{ControlCornerRadius}px;
}
QPushButton[styleClass~="pin"]:hover, QPushButton[styleClass~="pin"]:pressed, QPushButton[styleClass~="pin"]:checked {
    background: transparent;
}
QPushButton[styleClass~="pin"]:focus { border: 1px solid @{ControlStrokeBrush}; }
QPushButton[styleClass~="agentOpen"], QPushButton[styleClass~="agentDismiss"] {
    min-height: 26px; max-height: 26px; padding: 0 10px; font-size: 9.375pt; background: transparent;
    border-radius: @{ControlCornerRadius}px;
}
QPushButton[styleClass~="agentOpen"] { border: 1px solid @{DiffSuggestionAccent}; color: @{DiffSuggestionAccent}; }
QPushButton[styleClass~="agentDismiss"] { border: 0; color: @{TextSecondaryBrush}; }
QPushButton[styleClass~="agentOpen"]:hover, QPushButton[styleClass~="agentOpen"]:pressed,
QPushButton[styleClass~="agentDismiss"]:hover, QPushButton[styleClass~="agentDismiss"]:pressed { background: @{SelectionFillBrush}; }
QPushButton[styleClass~="agentOpen"]:disabled, QPushButton[styleClass~="agentDismiss"]:disabled { color: @{TextTertiaryBrush}; }
QLineEdit[styleClass~="code"] { font-family: @{CodeFontFamily}; font-size: 9.375pt; }
QLabel[styleClass~="warning"] { color: @{InfoBarWarningIcon}; }
QLabel[styleClass~="heading"] { font-weight: 600; }
QLabel[styleClass~="headline"] { font-weight: 500; }
QLabel#DropText { font-size: 11.25pt; font-weight: 500; }
QLabel[styleClass~="provider"] {
    min-width: 18px; max-width: 18px; min-height: 18px; max-height: 18px; padding: 0; border-radius: 4px;
    background: #3A3A40; color: #FFFFFF; font-size: 6pt; font-weight: 700;
}
QLabel[styleClass~="provider"][styleClass~="ado"] { background: #1F6FD1; }
QLabel#InboxCount {
    min-width: 8px; min-height: 18px; max-height: 18px; padding: 0 5px; border-radius: 9px;
    background: @{AccentBrush}; color: @{OnAccentBrush}; font-size: 8.25pt; font-weight: 600;
}
velmor--ElidedLabel[styleClass~="rowTitle"] { font-weight: 500; }
velmor--ElidedLabel[styleClass~="rowDetail"] { font-size: 8.625pt; color: @{TextSecondaryBrush}; }
velmor--ElidedLabel[styleClass~="caption"] { font-size: 9pt; color: @{TextSecondaryBrush}; }
velmor--ElidedLabel[styleClass~="code"] { font-family: @{CodeFontFamily}; }
)qss";

// Shows the widget while the flag at the path equals shownWhen, and hides it otherwise. A null
// value reads as false: a widget bound with the default is then hidden, while one bound with
// shownWhen false, such as a card's empty text, is shown.
void StartPageBindShown(QObject* view, QWidget* widget, const QString& path, bool shownWhen = true)
{
    Bind(view, path, [widget, shownWhen](const QVariant& value) { widget->setVisible(value.toBool() == shownWhen); }, false);
}

QLabel* StartPageLabel(const QString& name, const QString& text, const QString& styleClass, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    if (!styleClass.isEmpty())
        SetStyleClass(label, styleClass, true);
    return label;
}

// Makes the icon and text that go inside a button. The mouse attribute on the outer widget holds
// for its children too, so a widget added to the row later, such as the inbox count, needs none of
// its own.
QWidget* StartPageIconText(const QString& iconKey, const QString& text, QWidget* parent)
{
    auto* content = new QWidget(parent);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* icon = new Icon(content);
    icon->SetDataKey(iconKey);
    icon->setFixedSize(15, 15);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(StartPageLabel(QString(), text, QString(), content), 0, Qt::AlignVCenter);
    return content;
}

// Keeps a button at least as wide as its content, which grows after the button is made:
// when the sheet gives the text its weight, or when the inbox count shows.
class ContentWidthKeeper final : public QObject
{
public:
    // The button is the keeper's parent and deletes it, so the caller need not hold on to the
    // object. The first Update gives the button a width before any layout request has come.
    ContentWidthKeeper(QPushButton* button, QWidget* content)
        : QObject(button)
        , m_button(button)
        , m_content(content)
    {
        content->installEventFilter(this);
        Update();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends a LayoutRequest to the content when a child of its layout changes its size
        // hint, shows or hides. Those are the moments at which the content's width can differ from
        // the one last used.
        if (watched == m_content && event->type() == QEvent::LayoutRequest)
            Update();
        // The event is only watched: returning true would keep it from the content, whose own
        // layout would then not be redone.
        return false;
    }

private:
    // The 28 is the sum of the left and right margins of 14 that StartPageContentButton gives its
    // layout. Content 100 wide makes the button at least 128 wide. The two places have to change
    // together.
    void Update() { m_button->setMinimumWidth(m_content->sizeHint().width() + 28); }

    QPushButton* m_button;
    QWidget* m_content;
};

// A button whose content is a row of widgets, sized by that content.
QPushButton* StartPageContentButton(const QString& name, QWidget* content, QWidget* parent)
{
    // QPushButton works out its size hint from its own text and icon, not from a layout set on it.
    // This button has neither, so without the keeper it could be narrower than its content.
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(14, 0, 14, 0);
    // Adding the content to the layout also makes it a child of the button, whatever parent it was
    // made with.
    layout->addWidget(content);
    new ContentWidthKeeper(button, content);
    return button;
}

// Null when the view has no data context or one of another type, so callers must check the result
// before use.
StartPageViewModel* StartPageModelOf(const QWidget* view)
{
    return qobject_cast<StartPageViewModel*>(DataContext(view));
}

} // namespace

StartPageView::StartPageView(QWidget* parent)
    : QWidget(parent)
{
    // The page is the drop target as a whole. Qt hands a drag to the nearest widget upwards that
    // accepts drops, so children that do not accept them leave it to the page.
    setAcceptDrops(true);
    // The sheet is set on the page and so reaches all widgets below it, including the rows that
    // ShowRows makes much later. Rows need only the right style classes and object names.
    LocalStyleSheet::Apply(this, StartPageStyles.toString());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("StartScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The content follows the width of the viewport and scrolls only up and down. Anything with a
    // minimum width larger than the viewport would be cut off, which is why texts here wrap or
    // elide and buttons flow.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto* scrolled = new QWidget(scroll);
    scrolled->setObjectName(QStringLiteral("StartScrollContent"));
    auto* centring = new QHBoxLayout(scrolled);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(scrolled);
    column->setObjectName(QStringLiteral("StartColumn"));
    // A viewport wider than 1200 leaves the column in the middle instead of pulling the cards
    // further apart.
    column->setMaximumWidth(1200);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centring->addWidget(column, 1, Qt::AlignHCenter | Qt::AlignTop);
    scroll->setWidget(scrolled);

    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(36, 28, 36, 28);
    stack->setSpacing(20);

    m_launchBanner = new InfoBar(column);
    m_launchBanner->setObjectName(QStringLiteral("LaunchBanner"));
    m_launchBanner->SetSeverity(InfoBarSeverity::Warning);
    auto* choose = new QPushButton(QStringLiteral("Choose a Repository\u2026"), m_launchBanner);
    choose->setObjectName(QStringLiteral("ChooseRepositoryButton"));
    BindCommand(this, choose, QStringLiteral("OpenFolderCommand"));
    m_launchBanner->SetContent(choose);
    // The banner's text and its visibility come from two paths, so an empty LaunchError does not
    // hide it by itself; HasLaunchError decides that.
    Bind(this, QStringLiteral("LaunchError"), [this](const QVariant& value) { m_launchBanner->SetMessage(value.toString()); });
    StartPageBindShown(this, m_launchBanner, QStringLiteral("HasLaunchError"));
    stack->addWidget(m_launchBanner);

    stack->addWidget(BuildTop());
    stack->addWidget(BuildCards());
    stack->addWidget(BuildHints());
    // Takes the height left over in a tall window, so that the sections stay together at the top.
    stack->addStretch(1);
}

StartPageView::~StartPageView() = default;

// Puts the openings and the drop zone side by side, with an empty middle column of 20 as the gap.
// The rest is shared two to one: in a column 1200 wide, the side margins of 36 leave 1128, the gap
// leaves 1108, and the parts get about 739 and 369 as far as their minimum sizes allow.
QWidget* StartPageView::BuildTop()
{
    auto* top = new QWidget(this);
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->addWidget(BuildOpenings(top), 0, 0);
    grid->setColumnMinimumWidth(1, 20);
    grid->addWidget(BuildDropZone(top), 0, 2);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(2, 1);
    return top;
}

// Stacks the title, the two main buttons, the link row, the note on an unusable link and the error
// bar. The last two are made here with the rest and are only shown or hidden by their bindings.
QWidget* StartPageView::BuildOpenings(QWidget* parent)
{
    auto* openings = new QWidget(parent);
    auto* stack = new QVBoxLayout(openings);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    stack->addWidget(StartPageLabel(QStringLiteral("StartTitle"), QStringLiteral("What do you want to review?"), QStringLiteral("display"), openings));

    auto* actions = new QWidget(openings);
    auto* flow = new FlowLayout(actions, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    m_openFolderButton = StartPageContentButton(QStringLiteral("OpenFolderButton"), StartPageIconText(QStringLiteral("Icon.Folder"), QStringLiteral("Open Folder\u2026"), openings), actions);
    SetStyleClass(m_openFolderButton, QStringLiteral("primary"), true);
    SetStyleClass(m_openFolderButton, QStringLiteral("startAction"), true);
    m_openFolderButton->setAccessibleName(QStringLiteral("Open Folder\u2026"));
    BindCommand(this, m_openFolderButton, QStringLiteral("OpenFolderCommand"));
    // The folder icon takes the button's own text colour.
    if (auto* icon = m_openFolderButton->findChild<Icon*>())
        icon->SetForegroundKey(QStringLiteral("OnAccentBrush"));

    QWidget* inboxContent = StartPageIconText(QStringLiteral("Icon.Inbox"), QStringLiteral("PR Inbox"), openings);
    QLabel* count = StartPageLabel(QStringLiteral("InboxCount"), QString(), QString(), inboxContent);
    count->setAlignment(Qt::AlignCenter);
    // The cast holds because StartPageIconText lays its widget out with a QHBoxLayout; changing
    // the layout there would break this line.
    static_cast<QHBoxLayout*>(inboxContent->layout())->addWidget(count, 0, Qt::AlignVCenter);
    // A value that is no number becomes 0. The text is not what hides the badge: that is left to
    // HasInboxCount.
    Bind(this, QStringLiteral("InboxCount"), [count](const QVariant& value) { count->setText(QString::number(value.toInt())); });
    // Showing or hiding the badge changes the content's size hint, which sends the layout request
    // that makes the ContentWidthKeeper fit the inbox button again.
    StartPageBindShown(this, count, QStringLiteral("HasInboxCount"));
    m_inboxButton = StartPageContentButton(QStringLiteral("InboxButton"), inboxContent, actions);
    SetStyleClass(m_inboxButton, QStringLiteral("startAction"), true);
    m_inboxButton->setAccessibleName(QStringLiteral("PR Inbox"));
    BindCommand(this, m_inboxButton, QStringLiteral("ShowInboxCommand"));
    flow->addWidget(m_openFolderButton);
    flow->addWidget(m_inboxButton);
    stack->addWidget(actions);

    auto* linkRow = new QHBoxLayout;
    linkRow->setSpacing(8);
    linkRow->addWidget(StartPageLabel(QStringLiteral("LinkCaption"), QStringLiteral("Paste a link or path"), QStringLiteral("caption"), openings), 0,
                       Qt::AlignVCenter);
    m_linkBox = new QLineEdit(openings);
    m_linkBox->setObjectName(QStringLiteral("LinkBox"));
    SetStyleClass(m_linkBox, QStringLiteral("code"), true);
    m_linkBox->setPlaceholderText(QStringLiteral("https://github.com/org/repo/pull/123  \u00B7  ~/code/repo"));
    m_linkBox->setAccessibleName(QStringLiteral("Pull request link or folder path"));
    // Drops belong to the page, whatever lies under the pointer.
    m_linkBox->setAcceptDrops(false);
    BindText(this, m_linkBox, QStringLiteral("LinkText"));
    // Enter does not pass through the action button, so neither its visibility nor its enabled
    // state holds the key back. OpenLink asks the command itself.
    connect(m_linkBox, &QLineEdit::returnPressed, this, &StartPageView::OpenLink);
    linkRow->addWidget(m_linkBox, 1);
    auto* action = new QPushButton(openings);
    action->setObjectName(QStringLiteral("LinkActionButton"));
    SetStyleClass(action, QStringLiteral("primary"), true);
    Bind(this, QStringLiteral("LinkActionLabel"), [action](const QVariant& value) { action->setText(value.toString()); });
    // The button is there only while the link can be opened. The link box has the row's stretch,
    // so it takes the width back when the button hides.
    StartPageBindShown(this, action, QStringLiteral("CanOpenLink"));
    BindCommand(this, action, QStringLiteral("OpenLinkCommand"));
    linkRow->addWidget(action);
    stack->addLayout(linkRow);

    // The wording is fixed; only the visibility is bound, to a flag other than the one that shows
    // the action button.
    QLabel* validation = StartPageLabel(QStringLiteral("LinkValidation"), StartPageViewModel::UnrecognizedMessage, QStringLiteral("caption"), openings);
    SetStyleClass(validation, QStringLiteral("warning"), true);
    StartPageBindShown(this, validation, QStringLiteral("IsLinkInvalid"));
    stack->addWidget(validation);

    m_startError = new InfoBar(openings);
    m_startError->setObjectName(QStringLiteral("StartError"));
    m_startError->SetSeverity(InfoBarSeverity::Error);
    // An empty message still shows the bar: the opening failed without a sentence.
    Bind(this, QStringLiteral("ErrorMessage"), [this](const QVariant& value) {
        m_startError->SetMessage(value.toString());
        // The variant decides, not its text: no value hides the bar, while a variant holding an
        // empty string is not null and shows the bar without a sentence.
        m_startError->setVisible(!value.isNull());
    });
    stack->addWidget(m_startError);
    stack->addStretch(1);
    return openings;
}

// This is only a picture and a hint. It takes no drops itself; the page's drag handlers do, so a
// drop beside the zone works just as well as one on it.
QWidget* StartPageView::BuildDropZone(QWidget* parent)
{
    auto* zone = new DashedOutline(parent);
    zone->setObjectName(QStringLiteral("DropZone"));
    zone->setMinimumHeight(140);
    zone->SetRadius(8);
    zone->SetStrokeThickness(1.5);
    zone->SetDashPattern({4, 3});
    // The outline is given a colour value, not a key, so the brush is looked up anew on each
    // registry change. The zone is the connection's context, which ends the connection when the
    // zone is deleted.
    const auto recolour = [zone] { zone->SetColor(ResourceTextColor(u"ControlStrokeBrush")); };
    recolour();
    if (ResourceRegistry* registry = ResourceRegistry::Current())
        connect(registry, &ResourceRegistry::Changed, zone, recolour);

    auto* stack = new QVBoxLayout(zone);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(8);
    stack->addStretch(1);
    auto* icon = new Icon(zone);
    icon->SetDataKey(QStringLiteral("Icon.FolderDrop"));
    icon->SetForegroundKey(QStringLiteral("TextSecondaryBrush"));
    icon->setFixedSize(40, 40);
    stack->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* text = StartPageLabel(QStringLiteral("DropText"), QStringLiteral("Drop a folder or a PR link here"), QString(), zone);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    stack->addWidget(text);
    stack->addStretch(1);
    return zone;
}

// Makes three cards of equal stretch. Each list starts as a bare widget with a binding that hands
// its rows to ShowRows; BuildCard then moves it into a frame and gives it its layout. Aligning to
// the top lets each card keep its own height, so a short list does not stretch to match a long
// one.
QWidget* StartPageView::BuildCards()
{
    auto* cards = new QWidget(this);
    auto* grid = new QGridLayout(cards);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);

    m_recentList = new QWidget(cards);
    m_recentList->setObjectName(QStringLiteral("RecentList"));
    Bind(this, QStringLiteral("Recent"), [this](const QVariant& value) { ShowRows(m_recentList, value.toList()); });
    grid->addWidget(BuildCard(QStringLiteral("Recent"), StartPageLabel(QString(), QStringLiteral("Pinned first"), QStringLiteral("caption"), cards),
                              QStringLiteral("RecentEmpty"), QStringLiteral("Repositories and pull requests you open show here."),
                              QStringLiteral("HasRecent"), m_recentList, 0),
                    0, 0, Qt::AlignTop);

    m_activityList = new QWidget(cards);
    m_activityList->setObjectName(QStringLiteral("ActivityList"));
    Bind(this, QStringLiteral("AgentActivity"), [this](const QVariant& value) { ShowRows(m_activityList, value.toList()); });
    auto* sparkle = new Icon(cards);
    sparkle->SetDataKey(QStringLiteral("Icon.Sparkle"));
    sparkle->SetForegroundKey(QStringLiteral("DiffSuggestionAccent"));
    sparkle->SetIsFilled(true);
    sparkle->setFixedSize(13, 13);
    // The spacing of 8 separates the dashed activity cards from one another; the other two lists
    // pass 0, since their rows are meant to touch.
    grid->addWidget(BuildCard(QStringLiteral("Agent activity"), sparkle, QStringLiteral("ActivityEmpty"),
                              QStringLiteral("Suggestions and notes from review agents wait here until you act on them."),
                              QStringLiteral("HasAgentActivity"), m_activityList, 8),
                    0, 1, Qt::AlignTop);

    m_closedList = new QWidget(cards);
    m_closedList->setObjectName(QStringLiteral("ClosedList"));
    Bind(this, QStringLiteral("RecentlyClosed"), [this](const QVariant& value) { ShowRows(m_closedList, value.toList()); });
    QLabel* shortcut = StartPageLabel(QStringLiteral("ReopenShortcutText"), QString(), QStringLiteral("caption"), cards);
    SetStyleClass(shortcut, QStringLiteral("code"), true);
    BindText(this, shortcut, QStringLiteral("ReopenShortcut"));
    grid->addWidget(BuildCard(QStringLiteral("Recently closed"), shortcut, QStringLiteral("ClosedEmpty"),
                              QStringLiteral("Tabs you close show here until Velmor quits."), QStringLiteral("HasRecentlyClosed"), m_closedList, 0),
                    0, 2, Qt::AlignTop);
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    return cards;
}

// Wraps a list in a frame with a heading, an addition at the right of it and a text for when there
// are no items. The spacing is the gap between rows and also picks the card's inner distances.
// With 0, the stack's gap is 2 and the header adds 8 below itself, 10 in all; with 8, the header
// adds nothing and the gap is 8.
QWidget* StartPageView::BuildCard(const QString& title, QWidget* addition, const QString& emptyName, const QString& emptyText,
                                  const QString& hasItems, QWidget* list, int spacing)
{
    // The frame takes the list's present parent as its own. This has to come before the list is
    // moved into the frame below, or the frame would be made its own child's sibling no longer.
    auto* card = new QFrame(list->parentWidget());
    SetStyleClass(card, QStringLiteral("card"), true);
    SetStyleClass(card, QStringLiteral("startCard"), true);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing == 0 ? 2 : spacing);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 8, spacing == 0 ? 8 : 0);
    header->addWidget(StartPageLabel(QString(), title, QStringLiteral("heading"), card), 1);
    addition->setParent(card);
    header->addWidget(addition, 0, Qt::AlignVCenter);
    stack->addLayout(header);

    QLabel* empty = StartPageLabel(emptyName, emptyText, QStringLiteral("caption"), card);
    empty->setWordWrap(true);
    empty->setContentsMargins(8, spacing == 0 ? 4 : 0, 8, spacing == 0 ? 4 : 0);
    // The sense is turned round: this text shows while the flag is false. The list needs no
    // binding of its own, as without rows it has nothing to show.
    StartPageBindShown(this, empty, hasItems, false);
    stack->addWidget(empty);

    list->setParent(card);
    // This is the layout that ShowRows fetches and casts, so its type and its place on the list
    // widget itself are part of what ShowRows relies on.
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(spacing);
    stack->addWidget(list);
    return card;
}

QWidget* StartPageView::BuildHints()
{
    auto* hints = new QWidget(this);
    auto* flow = new FlowLayout(hints, 22, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    // Makes one hint from pairs of text and flag, in the order given. The flag marks what the user
    // types, which gets the "code" class on top of "caption". Each run is a label of its own, so a
    // hint stays on one line and the flow layout places it as a whole.
    const auto hint = [hints](std::initializer_list<std::pair<QString, bool>> runs) {
        auto* line = new QWidget(hints);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        for (const auto& [text, code] : runs) {
            QLabel* run = StartPageLabel(QString(), text, QStringLiteral("caption"), line);
            SetStyleClass(run, QStringLiteral("code"), code);
            row->addWidget(run);
        }
        return line;
    };
    flow->addWidget(hint({{QStringLiteral("From a terminal:"), false}, {QStringLiteral("velmor"), true},
                          {QStringLiteral("in a repository opens its changes"), false}}));
    flow->addWidget(hint({{QStringLiteral("velmor pr <url>"), true}, {QStringLiteral("opens a pull request"), false}}));
    return hints;
}

// Remakes all rows of one list from the new value; old and new are not compared, so any state a
// row widget held, such as keyboard focus, is lost. An empty list just clears the old rows.
void StartPageView::ShowRows(QWidget* list, const QVariantList& rows)
{
    // The old rows go later: the change may come from a row's own click.
    for (QWidget* old : list->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // deleteLater acts only once control is back in the event loop, so the old rows are still
        // in the layout while the new ones are added. Hidden widgets take no room there, which
        // keeps both sets from showing together. A second change before the deletion meets the
        // same rows again, which does no harm.
        old->hide();
        old->deleteLater();
    }
    // Read at each refill, so that new rows bind to the model the page has now.
    QObject* page = DataContext(this);
    auto* layout = static_cast<QVBoxLayout*>(list->layout());
    for (const QVariant& value : rows) {
        QWidget* row = nullptr;
        // The stored type picks the builder, and it must match exactly. A value of another type
        // leaves the row null and is skipped, while the order of the rest is kept.
        if (value.metaType() == QMetaType::fromType<RecentItemViewModel>())
            row = StartPageRowViews::Recent(value.value<RecentItemViewModel>(), page, list);
        else if (value.metaType() == QMetaType::fromType<AgentActivityViewModel>())
            row = StartPageRowViews::Activity(value.value<AgentActivityViewModel>(), page, list);
        else if (value.metaType() == QMetaType::fromType<ClosedTabViewModel>())
            row = StartPageRowViews::Closed(value.value<ClosedTabViewModel>(), page, list);
        if (row)
            layout->addWidget(row);
    }
}

void StartPageView::OpenLink()
{
    StartPageViewModel* page = StartPageModelOf(this);
    if (!page)
        return;
    // The command is asked before it is run because Enter can be pressed at any time, also with an
    // empty or unusable link.
    Command* open = page->OpenLinkCommand();
    if (open->CanExecute())
        open->Execute();
}

// --- Drops ---

void StartPageView::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering and moving follow the same test. Qt sends the later move and drop events only if
    // the enter event was accepted.
    dragMoveEvent(event);
}

void StartPageView::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Only the kinds of data are looked at here, not their content, so a drag can be accepted that
    // later yields neither a path nor a text.
    if (data && (data->hasUrls() || data->hasText())) {
        // The link action tells the source that its data was only referred to. With a move action,
        // the source could remove the original after the drop.
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

// Sorts the dropped data into local paths and, failing those, a text, and passes both on. Without
// a model or data the drop is refused, so the source does not take it as done.
void StartPageView::dropEvent(QDropEvent* event)
{
    StartPageViewModel* page = StartPageModelOf(this);
    const QMimeData* data = event->mimeData();
    if (!page || !data) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        // A file URL for the folder /home/me/repo adds that path; a web address is no local file
        // and is passed over here.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    // Addresses that are no local files come back as text, so that a pull request's link
    // dragged from a browser opens; an empty text names nothing.
    std::optional<QString> text;
    // Paths win: the text is read only when there are none, since a file drag often carries its
    // paths as text as well. Trimming serves the test alone; the text is passed on with its
    // blanks.
    if (paths.isEmpty() && data->hasText() && !data->text().trimmed().isEmpty())
        text = data->text();
    event->setDropAction(Qt::LinkAction);
    event->accept();
    // The strings are copies taken from the drop and are moved into the call, because the event's
    // data is not to be used once this handler has returned.
    Detach(page->DropAsync(std::move(paths), std::move(text)));
}

} // namespace velmor
