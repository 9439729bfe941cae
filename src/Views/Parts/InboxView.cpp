/*
 * Builds the inbox page, a sidebar beside a content column of header, message bars and scrolling
 * list, and ties its widgets to the view model through property paths. The pull requests arrive
 * through the "Groups" path: ShowGroups flattens the days into a single run of InboxListEntry
 * objects, puts them into m_entries, and m_rows shows them in entry views that it reuses. Because
 * a rebuild can take away the focused row, ShowGroups first moves the focus to the page and then
 * queues FocusAfterRebuild. The style sheet selects on the object names and style classes set by
 * the build methods, so the two have to be changed together.
 */
#include "Views/Parts/InboxView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/VirtualItemsHost.h"
#include "App/Controls/Icon.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/PaintResources.h"
#include "App/Controls/Widgets/DashedOutline.h"
#include "App/Controls/Widgets/RunsLabel.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/InboxTypes.h"
#include "Views/Parts/InboxAccountFilterBox.h"
#include "Views/Parts/InboxEntryView.h"
#include "Views/Parts/InboxRowButton.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The page's own rules. Sizes given in pixels by the design are written in points at 96
// dpi (13 px = 9.75 pt). A styled button states every state: Fusion stops drawing a
// button the sheet styles at all.
constexpr QStringView InboxStyles = uR"qss(
QPushButton[styleClass~="inboxNav"] {
    min-height: 36px; max-height: 36px; padding: 0; border: 1px solid transparent; border-radius: @{ControlCornerRadius}px;
    background: transparent; text-align: left;
}
QPushButton[styleClass~="inboxNav"]:hover, QPushButton[styleClass~="inboxNav"]:pressed { background: transparent; }
QPushButton[styleClass~="inboxNav"]:checked { background: @{SelectionFillBrush}; }
QPushButton[styleClass~="inboxNav"]:focus { border-color: @{ControlStrokeBrush}; }
QLabel[styleClass~="navText"] { color: @{TextPrimaryBrush}; }
QLabel[styleClass~="navText"][styleClass~="current"] { font-weight: 600; }
QLabel[styleClass~="count"] {
    min-width: 8px; min-height: 18px; max-height: 18px; padding: 0 5px; border-radius: 9px;
    background: @{SelectionFillBrush}; font-size: 8.25pt; font-weight: 600;
}
QLabel[styleClass~="count"][styleClass~="accent"] { background: @{AccentBrush}; color: @{OnAccentBrush}; }
QLabel#AccountsHeading { font-weight: 600; }
QLabel[styleClass~="accountName"] { font-size: 9.75pt; }
QFrame#InboxSeparator { background: @{StrokeBrush}; border: 0; }
QWidget#InboxContent {
    background: @{LayerBackground}; border: 1px solid @{StrokeBrush}; border-right: 0; border-bottom: 0;
    border-top-left-radius: @{LayerCornerRadius}px;
}
QLabel#InboxTitle { font-size: 21pt; }
QLabel#InboxFilterSummary { font-size: 9.75pt; }
QFrame[styleClass~="accountFilter"] { border: 1px solid transparent; border-radius: @{ControlCornerRadius}px; }
QFrame[styleClass~="accountFilter"][styleClass~="active"] { background: @{SelectionFillBrush}; border-color: @{AccentBrush}; }
QFrame[styleClass~="accountFilter"][styleClass~="active"] QComboBox { background: transparent; border: 0; min-width: 0; }
QPushButton[styleClass~="clearFilter"] { min-width: 30px; max-width: 30px; }
QProgressBar#InboxProgress {
    min-height: 4px; max-height: 4px; border: 0; border-radius: 2px; background: @{ControlFillBrush};
}
QProgressBar#InboxProgress::chunk { background: @{AccentBrush}; border-radius: 2px; }
QScrollArea#InboxScroll, QWidget#InboxScrollContent { background: transparent; border: 0; }
QLabel#EmptyText { font-size: 9.75pt; }
QLabel#HiddenNote { font-size: 10.125pt; }
QLabel#DayLabel { font-weight: 600; }
QPushButton[styleClass~="inboxRow"] {
    min-height: 68px; padding: 0; text-align: left;
    background: @{CardBackground}; border: 1px solid @{CardBorderBrush}; border-radius: @{CardCornerRadius}px;
}
QPushButton[styleClass~="inboxRow"]:hover, QPushButton[styleClass~="inboxRow"]:pressed { background: @{CardBackground}; }
QPushButton[styleClass~="inboxRow"]:focus { border-color: @{AccentBrush}; }
velmor--ElidedLabel[styleClass~="rowTitle"] { font-weight: 600; }
velmor--ElidedLabel[styleClass~="caption"] { font-size: 9pt; color: @{TextSecondaryBrush}; }
velmor--ElidedLabel[styleClass~="branch"] { font-size: 9pt; color: @{TextSecondaryBrush}; font-family: @{CodeFontFamily}; }
velmor--ElidedLabel[styleClass~="rowText"] { font-size: 9.75pt; }
QLabel#RowAge { font-size: 9.75pt; }
)qss";

// The error bar's lines come joined with CR LF; a label breaks lines at LF only.
QString MessageLines(const QVariant& value)
{
    // A null value becomes an empty text. "one\r\ntwo" becomes "one\ntwo", and a lone LF stays as
    // it is.
    QString text = value.toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Makes a button that shows an icon and no text, so the callers add a tooltip and an accessible
// name to say what it does.
QPushButton* IconButton(const QString& name, const QString& iconKey, QSize iconSize, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    SetStyleClass(button, QStringLiteral("icon"), true);
    auto* icon = new Icon(button);
    icon->SetDataKey(iconKey);
    icon->SetForegroundKey(QStringLiteral("TextPrimaryBrush"));
    icon->setFixedSize(iconSize);
    // Lets the mouse through to the button; otherwise a press in the middle of it would land on
    // the icon.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    return button;
}

// Shows the widget while the value at the path converts to true, so a null value hides it. The
// setter keeps a bare pointer, so the widget has to live as long as the binding; the callers here
// pass widgets that belong to the page.
void BindVisible(QObject* view, QWidget* widget, const QString& path)
{
    Bind(view, path, [widget](const QVariant& value) { widget->setVisible(value.toBool()); }, false);
}

} // namespace

InboxView::InboxView(QWidget* parent)
    : QWidget(parent)
{
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(BuildSidebar());
    // The stretch gives the content the width the sidebar does not need.
    columns->addWidget(BuildContent(), 1);
    // Comes after the build calls, when the widgets already carry the names and classes that the
    // rules select on.
    LocalStyleSheet::Apply(this, InboxStyles.toString());
}

InboxView::~InboxView()
{
    // The filter comes off while this is still a whole InboxView, before the base class deletes
    // the child widgets. Qt ignores the call if the filter was not installed.
    qApp->removeEventFilter(this);
}

QWidget* InboxView::BuildContent()
{
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("InboxContent"));
    // Has the widget draw the background that the sheet sets for InboxContent.
    content->setAttribute(Qt::WA_StyledBackground);
    auto* dock = new QVBoxLayout(content);
    // No margin at the bottom, so the list scrolls right to the page's edge.
    dock->setContentsMargins(36, 28, 36, 0);
    dock->setSpacing(0);
    dock->addWidget(BuildHeader());
    dock->addWidget(BuildBars());
    // The body alone has a stretch, so bars that appear or go away change the height of the list
    // and not that of the header.
    dock->addWidget(BuildBody(), 1);
    return content;
}

QWidget* InboxView::BuildHeader()
{
    auto* header = new QWidget(this);
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 18);
    grid->setHorizontalSpacing(12);
    // The titles take the spare width, which keeps the filter, sort and refresh controls at the
    // right.
    grid->setColumnStretch(0, 1);

    auto* titles = new QVBoxLayout();
    titles->setSpacing(4);
    auto* title = new QLabel(header);
    title->setObjectName(QStringLiteral("InboxTitle"));
    SetStyleClass(title, QStringLiteral("display"), true);
    BindText(this, title, QStringLiteral("Title"));
    auto* summary = new RunsLabel(header);
    summary->setObjectName(QStringLiteral("InboxFilterSummary"));
    SetStyleClass(summary, QStringLiteral("secondary"), true);
    // Runs 0 and 2 are placeholders that the bindings below fill by index, so the order here must
    // match them. With "5 of 9" and "4 hidden" as bound texts, the line would read "5 of 9 shown ·
    // 4 hidden".
    summary->SetRuns({{QString(), true}, {QStringLiteral(" shown \u00B7 ")}, {QString()}});
    Bind(this, QStringLiteral("ShownOfTotal"), [summary](const QVariant& value) { summary->SetRun(0, value.toString()); });
    Bind(this, QStringLiteral("HiddenByFilter"), [summary](const QVariant& value) { summary->SetRun(2, value.toString()); });
    BindVisible(this, summary, QStringLiteral("HasHidden"));
    titles->addWidget(title);
    titles->addWidget(summary);
    grid->addLayout(titles, 0, 0, Qt::AlignBottom);

    // The account filter: a chip with the accent outline while one account is chosen.
    auto* filter = new QFrame(header);
    filter->setObjectName(QStringLiteral("AccountFilter"));
    SetStyleClass(filter, QStringLiteral("accountFilter"), true);
    // The frame and the combo box inside it follow the same property: the frame's class selects
    // its fill and outline in the sheet, the combo's class selects the cue colour in its
    // paintEvent.
    BindClass(this, filter, QStringLiteral("IsAccountFiltered"), QStringLiteral("active"));
    auto* filterRow = new QHBoxLayout(filter);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->setSpacing(0);
    auto* accounts = new InboxAccountFilterBox(filter);
    accounts->setObjectName(QStringLiteral("AccountCombo"));
    accounts->setAccessibleName(QStringLiteral("Account"));
    accounts->setMinimumWidth(150);
    BindClass(this, accounts, QStringLiteral("IsAccountFiltered"), QStringLiteral("active"));
    // The conversion of options to text exists by now, since the box's constructor registers it.
    BindChoices(this, accounts, QStringLiteral("AccountOptions"), QStringLiteral("AccountIndex"));
    QPushButton* clear = IconButton(QStringLiteral("ClearAccountFilterButton"), QStringLiteral("Icon.Close"), QSize(10, 10), filter);
    SetStyleClass(clear, QStringLiteral("clearFilter"), true);
    clear->setToolTip(QStringLiteral("Show all accounts"));
    clear->setAccessibleName(QStringLiteral("Clear account filter"));
    BindCommand(this, clear, QStringLiteral("ClearAccountFilterCommand"));
    // Hidden while no account is chosen, when there is no filter to clear.
    BindVisible(this, clear, QStringLiteral("IsAccountFiltered"));
    filterRow->addWidget(accounts);
    filterRow->addWidget(clear);
    grid->addWidget(filter, 0, 1, Qt::AlignVCenter);

    auto* sort = new QComboBox(header);
    sort->setObjectName(QStringLiteral("SortCombo"));
    sort->setAccessibleName(QStringLiteral("Sort"));
    sort->setMinimumWidth(150);
    BindChoices(this, sort, QStringLiteral("SortOptions"), QStringLiteral("SortIndex"));
    grid->addWidget(sort, 0, 2, Qt::AlignVCenter);

    QPushButton* refresh = IconButton(QStringLiteral("RefreshButton"), QStringLiteral("Icon.Refresh"), QSize(16, 16), header);
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setAccessibleName(QStringLiteral("Refresh"));
    BindCommand(this, refresh, QStringLiteral("RefreshNowCommand"));
    grid->addWidget(refresh, 0, 3, Qt::AlignVCenter);
    return header;
}

// Builds the bars between header and list. Each is wrapped in a holder that is shown or hidden as
// a whole, so they take no height while there is nothing to report.
QWidget* InboxView::BuildBars()
{
    auto* bars = new QWidget(this);
    auto* column = new QVBoxLayout(bars);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* error = new InfoBar(bars);
    error->setObjectName(QStringLiteral("InboxErrorBar"));
    error->SetSeverity(InfoBarSeverity::Error);
    error->SetTitle(QStringLiteral("Some accounts could not be listed"));
    Bind(this, QStringLiteral("ErrorMessage"), [error](const QVariant& value) { error->SetMessage(MessageLines(value)); });

    auto* signIn = new InfoBar(bars);
    signIn->setObjectName(QStringLiteral("InboxSignInBar"));
    signIn->SetSeverity(InfoBarSeverity::Warning);
    signIn->SetTitle(QStringLiteral("Sign-in needed"));
    Bind(this, QStringLiteral("SignInMessage"), [signIn](const QVariant& value) { signIn->SetMessage(MessageLines(value)); });
    auto* signInButton = new QPushButton(QStringLiteral("Sign in"), signIn);
    signInButton->setObjectName(QStringLiteral("InboxSignInButton"));
    // Signing in goes through the same command as the header's refresh button.
    BindCommand(this, signInButton, QStringLiteral("RefreshNowCommand"));
    signIn->SetContent(signInButton);

    auto* progress = new QProgressBar(bars);
    progress->setObjectName(QStringLiteral("InboxProgress"));
    // An empty range makes Qt show a busy indicator instead of a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);

    // Each keeps 12 pixels below it while shown: the error bar and the sign-in bar while
    // their message is set, the progress bar while loading.
    const std::pair<QWidget*, QString> items[] = {
        {error, QStringLiteral("ErrorMessage")}, {signIn, QStringLiteral("SignInMessage")}, {progress, QStringLiteral("IsLoading")}};
    for (const auto& [item, path] : items) {
        // The holder is what gets hidden, not the bar, so that the 12 pixels below the bar
        // disappear with it.
        auto* holder = new QWidget(bars);
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 12);
        item->setParent(holder);
        holderLayout->addWidget(item);
        // "IsLoading" arrives as a boolean and decides by its value. The messages are judged by
        // being null or not, so a text that is empty but not null still shows its bar.
        Bind(this, path, [holder](const QVariant& value) {
            holder->setVisible(value.userType() == QMetaType::Bool ? value.toBool() : !value.isNull());
        });
        column->addWidget(holder);
    }
    return bars;
}

QWidget* InboxView::BuildBody()
{
    auto* body = new QWidget(this);
    // The list and the empty text share one grid cell, so the text lies centred over the list and
    // takes no room from it.
    auto* overlay = new QGridLayout(body);
    overlay->setContentsMargins(0, 0, 0, 0);

    m_scroll = new QScrollArea(body);
    m_scroll->setObjectName(QStringLiteral("InboxScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The scrolled widget follows the viewport's width. With the horizontal bar off, this is what
    // makes the rows fit and elide their texts.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* scrolled = new QWidget(m_scroll);
    scrolled->setObjectName(QStringLiteral("InboxScrollContent"));
    auto* stack = new QVBoxLayout(scrolled);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The rows and the day labels above them: widgets only for those near the viewport,
    // given another pull request as the list scrolls or changes.
    m_entries = new ObjectListModel(this);
    m_rows = new VirtualItemsHost(
        QStringLiteral("InboxEntry"),
        [this](QObject*) {
            auto* entry = new InboxEntryView();
            InboxRowButton* row = entry->Row();
            // A view keeps the same row button for life and changes the item in it, so connecting
            // once at creation is enough. The connection ends with the row, so the captured
            // pointer is not used after it.
            connect(row, &InboxRowButton::GotFocus, this, [this, row] { OnRowGotFocus(row); });
            return entry;
        },
        scrolled);
    m_rows->setObjectName(QStringLiteral("Rows"));
    // The model is set once; later rebuilds replace its contents through Reset.
    m_rows->SetModel(m_entries);
    stack->addWidget(m_rows);
    // Inside the scrolled stack, so the note about hidden pull requests comes after the last row
    // and scrolls with it.
    stack->addWidget(BuildHiddenByFilterRow());
    // Takes the spare height, so a short list stays at the top.
    stack->addStretch(1);
    m_scroll->setWidget(scrolled);
    // ShowGroups uses both m_rows and m_entries, so this binding has to come after they are
    // created.
    Bind(this, QStringLiteral("Groups"), [this](const QVariant& value) { ShowGroups(value.toList()); });

    auto* empty = new QLabel(body);
    empty->setObjectName(QStringLiteral("EmptyText"));
    SetStyleClass(empty, QStringLiteral("secondary"), true);
    empty->setWordWrap(true);
    empty->setMaximumWidth(520);
    empty->setAlignment(Qt::AlignCenter);
    // The text lies above the scroll area, so clicks and the wheel have to pass through it.
    empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    BindText(this, empty, QStringLiteral("EmptyMessage"));
    BindVisible(this, empty, QStringLiteral("IsEmpty"));

    overlay->addWidget(m_scroll, 0, 0);
    overlay->addWidget(empty, 0, 0, Qt::AlignCenter);
    return body;
}

// Builds the dashed note below the rows that tells what the account filter hides and offers to
// clear it. The holder carries the outer margins, and the note draws the outline around its own
// layout.
QWidget* InboxView::BuildHiddenByFilterRow()
{
    auto* holder = new QWidget(this);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 6, 0, 18);
    auto* note = new DashedOutline(holder);
    note->setObjectName(QStringLiteral("HiddenByFilterRow"));
    note->setMinimumHeight(58);
    note->SetRadius(6);
    note->SetDashPattern({4, 3});
    // The outline is given a colour value, not a resource key, so it has to be set again when the
    // resources change.
    const auto recolour = [note] { note->SetColor(ResourceTextColor(u"StrokeBrush")); };
    recolour();
    // Without a registry the note keeps the colour set above. With the note as context, the
    // connection ends when it is destroyed, so the lambda cannot run on a deleted widget.
    if (ResourceRegistry* registry = ResourceRegistry::Current())
        connect(registry, &ResourceRegistry::Changed, note, recolour);
    holderLayout->addWidget(note);
    // Bound to the holder so that its margins of 6 above and 18 below go away together with the
    // note.
    BindVisible(this, holder, QStringLiteral("HasHidden"));

    auto* grid = new QHBoxLayout(note);
    grid->setContentsMargins(20, 0, 16, 0);
    grid->setSpacing(14);
    auto* icon = new Icon(note);
    icon->SetDataKey(QStringLiteral("Icon.Filter"));
    icon->SetForegroundKey(QStringLiteral("AccentBrush"));
    icon->setFixedSize(18, 18);
    auto* text = new RunsLabel(note);
    text->setObjectName(QStringLiteral("HiddenNote"));
    SetStyleClass(text, QStringLiteral("secondary"), true);
    text->setWordWrap(true);
    // As in the header's summary, the bindings fill runs 0 and 2 by index, with a fixed space
    // between them.
    text->SetRuns({{QString(), true}, {QStringLiteral(" ")}, {QString()}});
    Bind(this, QStringLiteral("HiddenLead"), [text](const QVariant& value) { text->SetRun(0, value.toString()); });
    Bind(this, QStringLiteral("HiddenDetail"), [text](const QVariant& value) { text->SetRun(2, value.toString()); });
    auto* showAll = new QPushButton(QStringLiteral("Show all accounts"), note);
    showAll->setObjectName(QStringLiteral("ShowAllAccountsButton"));
    // The same command as the clear button beside the account filter.
    BindCommand(this, showAll, QStringLiteral("ClearAccountFilterCommand"));
    grid->addWidget(icon, 0, Qt::AlignVCenter);
    grid->addWidget(text, 1, Qt::AlignVCenter);
    grid->addWidget(showAll, 0, Qt::AlignVCenter);
    return holder;
}

// Replaces the whole list with the given groups. The order of steps matters: the focus leaves the
// rows first, then the entries are replaced, and the focus is dealt with again in a queued call.
// An empty list of groups leaves the model without entries.
void InboxView::ShowGroups(const QVariantList& groups)
{
    // Qt would pass the focus of a row that goes away to the next widget in the tab chain;
    // the view holds it meanwhile, which counts as nothing in particular being focused.
    if (auto* focusedRow = qobject_cast<InboxRowButton*>(FocusedElement()); focusedRow && m_rows->isAncestorOf(focusedRow))
        setFocus(Qt::OtherFocusReason);

    std::vector<QObject*> entries;
    for (const QVariant& value : groups) {
        const auto group = value.value<InboxGroupViewModel>();
        // A day of three gives its label to the first entry, neither label nor gap to the second,
        // and the end gap to the third. A day with one pull request has both on the same entry,
        // and a group without items adds nothing, not even its label.
        for (qsizetype index = 0; index < group.Items.size(); ++index) {
            entries.push_back(new InboxListEntry(group.Items[index].value<InboxItemViewModel>(), index == 0 ? group.Label : QString(),
                                                 index == group.Items.size() - 1));
        }
    }
    m_entries->Reset(std::move(entries));
    // Runs from the event loop, after this method and its caller have returned. It is queued on
    // each rebuild, whether or not a row had the focus, and Qt drops the call if the page is
    // destroyed first.
    QMetaObject::invokeMethod(this, &InboxView::FocusAfterRebuild, Qt::QueuedConnection);
}

} // namespace velmor
