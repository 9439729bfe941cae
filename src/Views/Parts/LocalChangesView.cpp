/*
 * Builds the local-changes sidebar in code and ties it to the document's `Local` panel by property
 * paths. The constructor builds the header, then the scrolling body; the builders create the
 * widgets, bind them and store those that the accessors return. Data flows down: a changed panel
 * property updates a text, a visibility or a list's source model, and the list is then resized to
 * its rows. Control flows up through bound commands, except for the agent command, which the view
 * copies to the clipboard itself. Row objects reach the delegates through a proxy model that also
 * passes on the objects' own changes.
 */
#include "Views/Parts/LocalChangesView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Icon.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Ui/ObjectListModel.h"
#include "App/Ui/ObservableObject.h"
#include "App/Ui/Command.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "Views/Parts/LocalChangesCards.h"
#include "Views/Parts/LocalCommitRowDelegate.h"
#include "Views/Parts/LocalFileRowDelegate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmor {

namespace {

// Selectors match the object names and style classes that the builders set, so a renamed widget or
// class silently loses its rule. `~=` matches one word of the class list, which lets a label carry
// "count" and "accent" together; the rule that names both words is more specific and wins. "long"
// and "tooLong" are equally specific, so the later rule decides when a label has both. The
// `@{...}` marks are not Qt syntax: the text has to go through `LocalStyleSheet::Apply`.
constexpr QStringView LocalChangesStyles = uR"qss(
QWidget#LocalChangesHeader { border: 0; border-bottom: 1px solid @{StrokeBrush}; }
QLabel[styleClass~="count"] { font-size: 12px; color: @{TextSecondaryBrush}; }
QLabel[styleClass~="count"][styleClass~="accent"] { color: @{AccentBrush}; }
QPushButton[styleClass~="scope"] { font-size: 12px; min-height: 26px; padding: 2px 6px; }
QPushButton[styleClass~="scope"]:checked {
    background: @{AccentBrush}; color: @{OnAccentBrush}; border: 1px solid @{AccentBrush}; border-radius: @{ControlCornerRadius}px;
}
QPushButton[styleClass~="scope"]:checked:hover { background: @{AccentBrush@0.9}; border-color: @{AccentBrush@0.9}; }
QLabel[styleClass~="section"] {
    margin-left: 14px; font-size: 11.5px; font-weight: 600; letter-spacing: 0.3px; color: @{TextSecondaryBrush};
}
QPushButton[styleClass~="link"] {
    margin-right: 8px; padding: 2px 8px; min-height: 22px; font-size: 12px;
    background: transparent; border: 0; color: @{AccentBrush};
}
QPushButton[styleClass~="link"]:disabled { color: @{TextTertiaryBrush}; }
QLabel[styleClass~="empty"] { margin: 2px 12px 4px 34px; font-size: 12px; color: @{TextTertiaryBrush}; }
QListView[styleClass~="files"] { border: 0; background: transparent; }
QLabel[styleClass~="length"][styleClass~="long"] { color: @{DiffCommentAccent}; }
QLabel[styleClass~="length"][styleClass~="tooLong"] { color: @{DiffRemovedForeground}; }
QLabel#AgentStar { color: @{DiffSuggestionAccent}; }
QLabel#AgentCommandText { font-size: 12px; }
QPlainTextEdit#MessageBox { font-size: 12.5px; }
QCheckBox#AmendBox, QCheckBox#SignOffBox { font-size: 12.5px; }
QScrollArea#LocalChangesBody { border: 0; background: transparent; }
QWidget#LocalChangesContent { background: transparent; }
)qss";

// A heading row is this high.
constexpr int LocalSectionHeight = 30;

// Qt reads one "&" as a mnemonic mark; labels show their ampersands as typed.
QString MnemonicFreeText(const QString& text)
{
    // Works on a copy, as `QString::replace` changes the string it is called on. "R&D" becomes
    // "R&&D", which a button paints as "R&D".
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void ShowWhile(QObject* view, QWidget* widget, const QString& path)
{
    // An invalid or non-boolean empty value reads as false here, so the widget is then hidden.
    Bind(view, path, [widget](const QVariant& value) { widget->setVisible(value.toBool()); }, false);
}

// Keeps a list as tall as its rows: the body's scroll area scrolls, not the list.
void FitListToRows(QListView* list)
{
    // The height is the row count times the first row's hint, which holds only while the rows are
    // equally high: three rows of 44 pixels give 132. Without a model or without rows it is 0, and
    // no hint is asked for a row that does not exist.
    QAbstractItemModel* model = list->model();
    const int rows = model ? model->rowCount() : 0;
    const int rowHeight = rows > 0 ? list->sizeHintForRow(0) : 0;
    list->setFixedHeight(rows * rowHeight);
}

// Shows each row object's text property as the row's text (what the probe and the
// accessibility tree read); everything else comes from the panel's list. A row object's
// change (its selected mark follows the document) is a change of its row, so the list
// repaints it.
class RowTextModel final : public QIdentityProxyModel
{
public:
    // Keeps the property name as the plain pointer it is given, so the name has to outlive the
    // model; the callers pass string literals.
    RowTextModel(const char* textProperty, QObject* parent)
        : QIdentityProxyModel(parent)
        , m_textProperty(textProperty)
    {
        // A reset and an insertion both bring in row objects that are not followed yet; without
        // these two connections their later changes would not repaint. An empty list gives the
        // range 0 to -1, which follows nothing.
        connect(this, &QAbstractItemModel::modelReset, this, [this] { FollowRows(0, rowCount() - 1); });
        connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) { FollowRows(first, last); });
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the display role is answered here. `RowObject` comes back through this same method
        // with `ObjectRole`, which takes this branch to the base class, so the lookup does not
        // call itself without end.
        if (role != Qt::DisplayRole)
            return QIdentityProxyModel::data(index, role);
        const QObject* row = RowObject(index);
        return row ? row->property(m_textProperty) : QVariant();
    }

private:
    static QObject* RowObject(const QModelIndex& index)
    {
        return index.data(ObjectListModel::ObjectRole).value<QObject*>();
    }

    // Rows kept through a reset are the same objects: the unique connection keeps one each.
    void FollowRows(int first, int last)
    {
        // Rows whose object is not an `ObservableObject` are skipped: they still show their text
        // but announce no changes. The slot has to stay a member function, as Qt cannot make a
        // unique connection to a lambda.
        for (int row = first; row <= last; ++row) {
            if (auto* object = qobject_cast<ObservableObject*>(RowObject(index(row, 0))))
                connect(object, &ObservableObject::PropertyChanged, this, &RowTextModel::OnRowChanged, Qt::UniqueConnection);
        }
    }

    void OnRowChanged()
    {
        // The row is looked up anew from the signal's sender, because rows may have shifted since
        // the object was connected. The position in the source list is also the proxy's row, as an
        // identity proxy keeps the order. A negative position is ignored.
        const auto* rows = qobject_cast<ObjectListModel*>(sourceModel());
        const int row = rows ? rows->IndexOf(sender()) : -1;
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, 0));
    }

    const char* m_textProperty;
};

// The card inside a margin of its own (a frame's style-sheet margin would move its border).
QWidget* Framed(QWidget* card, QMargins margins)
{
    // The frame takes over the card's present parent, so that parent has to be read before the
    // card moves into the frame. The caller then puts the frame, not the card, into its layout.
    auto* frame = new QWidget(card->parentWidget());
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(margins);
    card->setParent(frame);
    layout->addWidget(card);
    return frame;
}

} // namespace

LocalChangesView::LocalChangesView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LocalChangesView"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(BuildHeader());
    // The stretch of 1 gives the body the height that the header leaves over.
    root->addWidget(BuildBody(), 1);
    // Set on the view, the sheet styles the view and its descendants and leaves the rest of the
    // window alone.
    LocalStyleSheet::Apply(this, LocalChangesStyles.toString());
}

LocalChangesView::~LocalChangesView() = default;

void LocalChangesView::OnCopyAgentCommand()
{
    // The command is read at the moment of the click, through the data context of that moment, so
    // nothing has to be kept up to date here. `windowHandle` is null until the window has a native
    // window, and then nothing is copied.
    const auto* document = qobject_cast<DocumentViewModel*>(DataContext(this));
    if (!document || !document->Local() || !window() || !window()->windowHandle())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->setText(document->Local()->AgentCommand(), QClipboard::Clipboard);
}

QWidget* LocalChangesView::BuildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("LocalChangesHeader"));
    // Has Qt paint the style-sheet box of this plain widget, here the line under the header.
    header->setAttribute(Qt::WA_StyledBackground);
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(12, 10, 12, 11);
    stack->setSpacing(8);

    auto* branchLine = new QHBoxLayout();
    branchLine->setSpacing(8);
    auto* gitIcon = new Icon(header);
    gitIcon->SetDataKey(QStringLiteral("Icon.Git"));
    gitIcon->SetForegroundKey(QStringLiteral("AccentBrush"));
    gitIcon->setFixedSize(15, 15);
    m_branchText = new ElidedLabel(header);
    m_branchText->setObjectName(QStringLiteral("BranchText"));
    SetStyleClass(m_branchText, QStringLiteral("code"), true);
    // `font()` hands out the label's font by constant reference, so the weight is changed on a
    // copy that is then set back.
    QFont branchFont = m_branchText->font();
    branchFont.setWeight(QFont::DemiBold);
    m_branchText->setFont(branchFont);
    m_aheadText = new QLabel(header);
    m_aheadText->setObjectName(QStringLiteral("AheadText"));
    m_aheadText->setTextFormat(Qt::PlainText);
    m_aheadText->setToolTip(QStringLiteral("Commits the upstream does not have"));
    auto* behindText = new QLabel(header);
    behindText->setObjectName(QStringLiteral("BehindText"));
    behindText->setTextFormat(Qt::PlainText);
    behindText->setToolTip(QStringLiteral("Commits the branch does not have"));
    // Both counts start with the same quiet look; only the ahead count is also bound to the
    // "accent" class, which it has while `HasAhead` is true.
    for (QLabel* count : {m_aheadText, behindText}) {
        SetStyleClass(count, QStringLiteral("code"), true);
        SetStyleClass(count, QStringLiteral("count"), true);
    }
    branchLine->addWidget(gitIcon, 0, Qt::AlignVCenter);
    // The name alone stretches, so it takes the free width and the counts keep their full size at
    // the right edge.
    branchLine->addWidget(m_branchText, 1, Qt::AlignVCenter);
    branchLine->addWidget(m_aheadText, 0, Qt::AlignVCenter);
    branchLine->addWidget(behindText, 0, Qt::AlignVCenter);
    stack->addLayout(branchLine);

    auto* scopeLine = new QWidget(header);
    scopeLine->setObjectName(QStringLiteral("ScopeLine"));
    auto* scopes = new QHBoxLayout(scopeLine);
    scopes->setContentsMargins(0, 0, 0, 0);
    scopes->setSpacing(2);
    auto* unpushed = new OneWayToggle(QStringLiteral("Unpushed"), scopeLine);
    unpushed->setObjectName(QStringLiteral("UnpushedButton"));
    auto* branchCommits = new OneWayToggle(scopeLine);
    branchCommits->setObjectName(QStringLiteral("BranchCommitsButton"));
    branchCommits->setToolTip(QStringLiteral("Every commit since the default branch"));
    for (OneWayToggle* toggle : {unpushed, branchCommits}) {
        SetStyleClass(toggle, QStringLiteral("scope"), true);
        scopes->addWidget(toggle, 1);
    }
    stack->addWidget(scopeLine);

    BindText(this, m_branchText, QStringLiteral("Local.BranchName"));
    BindToolTip(this, m_branchText, QStringLiteral("Local.UpstreamText"));
    BindText(this, m_aheadText, QStringLiteral("Local.AheadText"));
    BindClass(this, m_aheadText, QStringLiteral("Local.HasAhead"), QStringLiteral("accent"));
    BindText(this, behindText, QStringLiteral("Local.BehindText"));
    // Hides the line as a whole: without a default branch there is no second choice of commits to
    // offer.
    ShowWhile(this, scopeLine, QStringLiteral("Local.HasDefaultBranch"));
    // The checked state comes from the panel and a click goes to a command. No button group joins
    // the two toggles, so which of them is checked rests on the two panel properties.
    BindChecked(this, unpushed, QStringLiteral("Local.IsUnpushedShown"));
    BindCommand(this, unpushed, QStringLiteral("Local.ShowUnpushedCommand"));
    // The label comes from the panel and may hold an ampersand, so it is escaped before the button
    // shows it.
    Bind(this, QStringLiteral("Local.DefaultBranchLabel"), [branchCommits](const QVariant& value) {
        branchCommits->setText(MnemonicFreeText(value.toString()));
    });
    BindChecked(this, branchCommits, QStringLiteral("Local.CompareWithDefault"));
    BindCommand(this, branchCommits, QStringLiteral("Local.ShowBranchCommitsCommand"));
    return header;
}

QWidget* LocalChangesView::BuildBody()
{
    auto* body = new QScrollArea(this);
    body->setObjectName(QStringLiteral("LocalChangesBody"));
    body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the viewport's width, which suits the missing horizontal bar; only extra
    // height scrolls.
    body->setWidgetResizable(true);
    body->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(body);
    content->setObjectName(QStringLiteral("LocalChangesContent"));
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 4, 0, 10);
    stack->setSpacing(0);

    // The three link buttons are made ahead of their headings, because `BuildHeading` takes a
    // finished button and moves it into its row.
    m_stageAllButton = new QPushButton(QStringLiteral("Stage all"), content);
    m_stageAllButton->setObjectName(QStringLiteral("StageAllButton"));
    BindCommand(this, m_stageAllButton, QStringLiteral("Local.StageAllCommand"));
    m_unstageAllButton = new QPushButton(QStringLiteral("Unstage all"), content);
    m_unstageAllButton->setObjectName(QStringLiteral("UnstageAllButton"));
    BindCommand(this, m_unstageAllButton, QStringLiteral("Local.UnstageAllCommand"));
    m_pushButton = new QPushButton(content);
    m_pushButton->setObjectName(QStringLiteral("PushButton"));
    BindCommand(this, m_pushButton, QStringLiteral("Local.PushCommand"));
    Bind(this, QStringLiteral("Local.PushLabel"), [button = m_pushButton](const QVariant& value) { button->setText(MnemonicFreeText(value.toString())); });
    ShowWhile(this, m_pushButton, QStringLiteral("Local.CanPush"));

    // The delegates have to exist before the lists, as `BuildRowList` attaches them. The two file
    // delegates differ only in this flag, which tells the staged side from the unstaged one.
    m_unstagedDelegate = new LocalFileRowDelegate(false, this);
    m_stagedDelegate = new LocalFileRowDelegate(true, this);
    stack->addWidget(BuildHeading(QStringLiteral("UnstagedHeading"), QStringLiteral("Local.UnstagedTitle"), m_stageAllButton));
    m_unstagedList = BuildRowList(QStringLiteral("UnstagedList"), QStringLiteral("Local.Unstaged"), "Path", m_unstagedDelegate);
    stack->addWidget(m_unstagedList);
    // The list and its empty text both stay in the layout: a list without rows is 0 high, so the
    // text takes its place without a gap.
    stack->addWidget(BuildEmptyText(QStringLiteral("NothingUnstagedText"), QStringLiteral("No unstaged changes."), QStringLiteral("Local.NothingUnstaged")));
    QWidget* stagedHeading = BuildHeading(QStringLiteral("StagedHeading"), QStringLiteral("Local.StagedTitle"), m_unstageAllButton);
    stack->addSpacing(6);
    stack->addWidget(stagedHeading);
    m_stagedList = BuildRowList(QStringLiteral("StagedList"), QStringLiteral("Local.Staged"), "Path", m_stagedDelegate);
    stack->addWidget(m_stagedList);
    stack->addWidget(BuildEmptyText(QStringLiteral("NothingStagedText"), QStringLiteral("Nothing staged yet."), QStringLiteral("Local.NothingStaged")));
    // The cards bind through this view, so they get it besides their parent. `Framed` then moves
    // each into a frame of its own.
    m_agentCard = new AgentReviewCard(this, content);
    connect(m_agentCard->CopyButton(), &QPushButton::clicked, this, &LocalChangesView::OnCopyAgentCommand);
    m_commitCard = new CommitCard(this, content);
    stack->addWidget(Framed(m_agentCard, QMargins(10, 10, 10, 0)));
    stack->addWidget(Framed(m_commitCard, QMargins(10, 10, 10, 4)));
    stack->addWidget(BuildNoticeBar());
    stack->addSpacing(8);
    stack->addWidget(BuildHeading(QStringLiteral("CommitsHeading"), QStringLiteral("Local.CommitsTitle"), m_pushButton));
    m_commitDelegate = new LocalCommitRowDelegate(this);
    m_commitList = BuildRowList(QStringLiteral("CommitList"), QStringLiteral("Local.Commits"), "Subject", m_commitDelegate);
    // The delegate handles the clicks on rows, so it needs the command itself. The binding hands
    // it over again when the property changes, and a value that is no `Command` clears it.
    Bind(this, QStringLiteral("Local.OpenCommitCommand"), [delegate = m_commitDelegate](const QVariant& value) {
        delegate->SetOpenCommand(qobject_cast<Command*>(ObjectFromVariant(value)));
    });
    stack->addWidget(m_commitList);
    auto* allPushed = new QLabel(content);
    allPushed->setObjectName(QStringLiteral("AllPushedText"));
    // Keeps the upstream's name as it is written; by default a label may take text that looks like
    // markup for rich text.
    allPushed->setTextFormat(Qt::PlainText);
    allPushed->setWordWrap(true);
    SetStyleClass(allPushed, QStringLiteral("empty"), true);
    Bind(this, QStringLiteral("Local.Upstream"), [allPushed](const QVariant& value) {
        allPushed->setText(QStringLiteral("Everything is pushed to %1.").arg(value.toString()));
    });
    ShowWhile(this, allPushed, QStringLiteral("Local.AllPushed"));
    stack->addWidget(allPushed);
    // Takes up the spare height when the viewport is taller than the content, so that the rows
    // stay together at the top.
    stack->addStretch(1);
    // Comes after the layout is filled, as `QScrollArea` wants the widget's layout in place before
    // it takes the widget over.
    body->setWidget(content);
    return body;
}

QWidget* LocalChangesView::BuildHeading(const QString& name, const QString& titlePath, QPushButton* link)
{
    // The button's parent is read first: `setParent` below makes this heading the parent. The
    // title stretches and so pushes the button to the right edge.
    auto* heading = new QWidget(link->parentWidget());
    heading->setFixedHeight(LocalSectionHeight);
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(heading);
    title->setObjectName(name);
    title->setTextFormat(Qt::PlainText);
    SetStyleClass(title, QStringLiteral("section"), true);
    BindText(this, title, titlePath);
    link->setParent(heading);
    SetStyleClass(link, QStringLiteral("link"), true);
    link->setCursor(Qt::PointingHandCursor);
    row->addWidget(title, 1, Qt::AlignVCenter);
    row->addWidget(link, 0, Qt::AlignVCenter);
    return heading;
}

QListView* LocalChangesView::BuildRowList(const QString& name, const QString& itemsPath, const char* textProperty, PartsDelegate* delegate)
{
    auto* list = new QListView(this);
    list->setObjectName(name);
    SetStyleClass(list, QStringLiteral("files"), true);
    // Every row is as high as the first: thousands of untracked files lay out at once.
    list->setUniformItemSizes(true);
    // Selecting, editing and scrolling by the list itself are switched off: the delegate deals
    // with clicks, and the outer scroll area moves the rows.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, the list would hear of mouse moves only while a button is held.
    list->setMouseTracking(true);
    // No height until the binding delivers a list; a list view's default size would leave an empty
    // box.
    list->setFixedHeight(0);
    auto* rows = new RowTextModel(textProperty, list);
    list->setModel(rows);
    delegate->Attach(list);
    const auto fit = [list] { FitListToRows(list); };
    // These three signals can change the number of rows, and with it the height. A change of a
    // row's data keeps the height and only repaints.
    QObject::connect(rows, &QAbstractItemModel::modelReset, list, fit);
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, list, fit);
    QObject::connect(rows, &QAbstractItemModel::rowsRemoved, list, fit);
    QObject::connect(rows, &QAbstractItemModel::dataChanged, list->viewport(), [list] { list->viewport()->update(); });
    Bind(this, itemsPath, [list, rows](const QVariant& value) {
        auto* model = qobject_cast<ObjectListModel*>(ObjectFromVariant(value));
        // Setting a source model resets the proxy and the view, so the same list is not set twice.
        // A value that is no `ObjectListModel` gives null, which leaves the proxy without rows and
        // brings the height to 0.
        if (rows->sourceModel() != model)
            rows->setSourceModel(model);
        FitListToRows(list);
    });
    return list;
}

QLabel* LocalChangesView::BuildEmptyText(const QString& name, const QString& text, const QString& visiblePath)
{
    // The parent given here is provisional: the caller's layout moves the label into the content
    // widget.
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    SetStyleClass(label, QStringLiteral("empty"), true);
    ShowWhile(this, label, visiblePath);
    return label;
}

QWidget* LocalChangesView::BuildNoticeBar()
{
    auto* frame = new QWidget(this);
    auto* margins = new QVBoxLayout(frame);
    margins->setContentsMargins(10, 6, 10, 0);
    m_noticeBar = new InfoBar(frame);
    m_noticeBar->setObjectName(QStringLiteral("NoticeBar"));
    auto* actions = new QWidget(m_noticeBar);
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_undoButton = new QPushButton(QStringLiteral("Undo"), actions);
    m_undoButton->setObjectName(QStringLiteral("UndoButton"));
    BindCommand(this, m_undoButton, QStringLiteral("Local.UndoCommand"));
    ShowWhile(this, m_undoButton, QStringLiteral("Local.CanUndo"));
    auto* dismiss = new QPushButton(actions);
    dismiss->setObjectName(QStringLiteral("DismissNoticeButton"));
    SetStyleClass(dismiss, QStringLiteral("icon"), true);
    dismiss->setToolTip(QStringLiteral("Close message"));
    // The button shows only an icon, so a screen reader needs this name.
    dismiss->setAccessibleName(QStringLiteral("Close message"));
    auto* closeIcon = new Icon(dismiss);
    closeIcon->SetDataKey(QStringLiteral("Icon.Close"));
    auto* closeRow = new QHBoxLayout(dismiss);
    closeRow->setContentsMargins(0, 0, 0, 0);
    closeRow->addWidget(closeIcon, 0, Qt::AlignCenter);
    BindCommand(this, dismiss, QStringLiteral("Local.DismissNoticeCommand"));
    row->addWidget(m_undoButton);
    row->addWidget(dismiss);
    m_noticeBar->SetContent(actions);
    margins->addWidget(m_noticeBar);

    // The panel gives the severity as a number that is cast as it is, so the panel's values have
    // to agree with `InfoBarSeverity`.
    Bind(this, QStringLiteral("Local.NoticeSeverity"), [bar = m_noticeBar](const QVariant& value) {
        bar->SetSeverity(static_cast<InfoBarSeverity>(value.toInt()));
    });
    Bind(this, QStringLiteral("Local.Notice"), [bar = m_noticeBar](const QVariant& value) { bar->SetMessage(value.toString()); });
    // Bound to the frame and not to the bar, so that the frame's margins vanish with the notice.
    ShowWhile(this, frame, QStringLiteral("Local.HasNotice"));
    return frame;
}

} // namespace velmor
