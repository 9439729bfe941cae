/*
 * Builds the header of a pull request once, as a title column, a group of actions and a stack of
 * notice bars, and then leaves its content to bindings. The data context is a document: paths that
 * start with "PullRequest." go through its pull request view model, the rest are read from the
 * document itself. Input flows back through commands and two-way toggles. The merge line and the
 * vote menu instead fetch the view model from the data context when they run, so they keep no
 * pointer to it and must cope with its absence.
 */
#include "Views/Parts/ReviewHeaderView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Icon.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Controls/Widgets/RunsLabel.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/Ui/Command.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "Review/ProviderCapabilities.h"
#include "Review/PullRequest.h"
#include "Review/ReviewVote.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The split vote button's halves meet without a gap in their corners.
constexpr QStringView HeaderStyles = uR"qss(
velmor--ElidedLabel#PullRequestTitle { font-family: @{UiDisplayFontFamily}; font-size: 15pt; font-weight: 600; }
QLabel#Number { font-family: @{UiDisplayFontFamily}; font-size: 15pt; font-weight: 400; color: @{TextTertiaryBrush}; }
velmor--RunsLabel#MergeLine { font-size: 13px; color: @{TextSecondaryBrush}; }
QPushButton#VoteButton { border-top-right-radius: 0; border-bottom-right-radius: 0; }
QPushButton#OptionsButton { border-top-left-radius: 0; border-bottom-left-radius: 0; padding: 0 8px; }
)qss";

// Two steps: the document's pull request view model, then the PullRequest record inside it. A
// change of either is meant to refresh the title and the merge line.
const char* const PullRequestPath = "PullRequest.PullRequest";

// Null when the view has no data context, when the context is not a document, or when the document
// has no pull request, so callers need a single test.
PullRequestViewModel* PullRequestOf(const QObject* view)
{
    auto* document = qobject_cast<DocumentViewModel*>(DataContext(view));
    return document ? document->PullRequest() : nullptr;
}

// The code font's family for the branch names; the label's own font without a registry.
QString CodeFamily()
{
    const ResourceRegistry* registry = ResourceRegistry::Current();
    const ResourceRegistry::Found found = registry ? registry->Find(u"CodeFontFamily") : ResourceRegistry::Found();
    // The type is tested before the family is asked for, so a missing key or one holding another
    // kind of value gives an empty string.
    return found.Value && std::holds_alternative<FontFamilyList>(*found.Value) ? registry->Family(u"CodeFontFamily") : QString();
}

// The name matters for the look as well: HeaderStyles squares the touching corners of the two vote
// buttons by their object names.
QPushButton* PrimaryButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    SetStyleClass(button, QStringLiteral("primary"), true);
    return button;
}

} // namespace

ReviewHeaderView::ReviewHeaderView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ReviewHeaderView"));
    // Everything lies on an inner root, so that the binding alone shows or hides it.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* root = new QWidget(this);
    root->setObjectName(QStringLiteral("HeaderRoot"));
    outer->addWidget(root);
    auto* stack = new QVBoxLayout(root);
    stack->setContentsMargins(24, 14, 24, 10);
    stack->setSpacing(8);
    auto* grid = new QHBoxLayout();
    grid->setSpacing(16);
    // Only the title column stretches, so the actions keep their own width and the title gives way
    // when the window narrows.
    grid->addWidget(BuildTitleColumn(), 1, Qt::AlignVCenter);
    grid->addWidget(BuildActions(), 0, Qt::AlignVCenter);
    stack->addLayout(grid);
    BuildNotices(stack);
    Bind(this, QStringLiteral("IsPullRequest"), [root](const QVariant& value) { root->setVisible(value.toBool()); }, false);
    // The style selectors match the object names set in the build methods; renaming a widget in
    // one place drops its style without an error.
    LocalStyleSheet::Apply(this, HeaderStyles.toString());
}

// Builds the title row, the merge line and the discussion line. Each widget is created before the
// bindings that write to it are registered.
QWidget* ReviewHeaderView::BuildTitleColumn()
{
    auto* column = new QWidget(this);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(10);
    m_title = new ElidedLabel(column);
    m_title->setObjectName(QStringLiteral("PullRequestTitle"));
    auto* number = new QLabel(column);
    number->setObjectName(QStringLiteral("Number"));
    number->setTextFormat(Qt::PlainText);
    m_statusPill = new Pill(column);
    m_statusPill->setObjectName(QStringLiteral("StatusPill"));
    // The success colours whatever the status.
    m_statusPill->SetFillKey(QStringLiteral("InfoBarSuccessBackground"));
    m_statusPill->SetTextKey(QStringLiteral("InfoBarSuccessIcon"));
    titleRow->addWidget(m_title);
    titleRow->addWidget(number, 0, Qt::AlignVCenter);
    titleRow->addWidget(m_statusPill, 0, Qt::AlignVCenter);
    // The closing stretch takes the leftover width, so the number and the pill follow a short
    // title directly instead of moving to the far edge.
    titleRow->addStretch(1);
    stack->addLayout(titleRow);

    m_mergeLine = new RunsLabel(column);
    m_mergeLine->setObjectName(QStringLiteral("MergeLine"));
    m_mergeLine->SetElided(true);
    stack->addWidget(m_mergeLine);
    auto* discussion = new QLabel(column);
    discussion->setObjectName(QStringLiteral("DiscussionLine"));
    SetStyleClass(discussion, QStringLiteral("caption"), true);
    stack->addWidget(discussion);

    // A value that holds no PullRequest converts to a default-constructed one, so the title then
    // shown is the default one and not that of the previous document.
    Bind(this, QString::fromLatin1(PullRequestPath), [this](const QVariant& value) { m_title->SetText(value.value<PullRequest>().Title); });
    // The merge line combines the record with the repository text, so a change of either rebuilds
    // it. The handlers ignore the value they get, because UpdateMergeLine reads everything afresh.
    Bind(this, QString::fromLatin1(PullRequestPath), [this](const QVariant&) { UpdateMergeLine(); });
    Bind(this, QStringLiteral("PullRequest.RepositoryText"), [this](const QVariant&) { UpdateMergeLine(); });
    BindText(this, number, QStringLiteral("PullRequest.NumberText"));
    Bind(this, QStringLiteral("PullRequest.StatusText"), [this](const QVariant& value) { m_statusPill->SetText(value.toString()); }, QString());
    BindText(this, discussion, QStringLiteral("PullRequest.DiscussionSummary"));
    // A second binding on the same path hides the line when the summary is empty; a hidden widget
    // takes neither height nor spacing in the layout.
    Bind(this, QStringLiteral("PullRequest.DiscussionSummary"), [discussion](const QVariant& value) {
        discussion->setVisible(!value.toString().isEmpty());
    }, QString());
    return column;
}

// Rebuilds the whole line from the current view model, so it can be called at any time and in any
// order with the other updates.
void ReviewHeaderView::UpdateMergeLine()
{
    const PullRequestViewModel* model = PullRequestOf(this);
    // Clears the line, or the sentence of the previous pull request would remain.
    if (!model) {
        m_mergeLine->SetRuns({});
        return;
    }
    const PullRequest& pullRequest = model->PullRequest();
    const QString code = CodeFamily();
    // The spaces belong to the fixed runs, so the pieces join without any layout between them.
    // With source topic, target main and repository text repo, the line reads as the author's name
    // followed by "wants to merge topic into main · repo". Only the two branch names get the code
    // font.
    m_mergeLine->SetRuns({{pullRequest.Author.DisplayName}, {QStringLiteral(" wants to merge ")}, {pullRequest.SourceBranch, false, code, 12},
                          {QStringLiteral(" into ")}, {pullRequest.TargetBranch, false, code, 12}, {QStringLiteral(" \u00B7 ")},
                          {model->RepositoryText()}});
}

// Creates the actions and their bindings first and adds them to the row at the end, so the list
// there alone sets the order from left to right.
QWidget* ReviewHeaderView::BuildActions()
{
    auto* actions = new QWidget(this);
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_showSuggestions = new QPushButton(QStringLiteral("\u2726 AI suggestions"), actions);
    m_showSuggestions->setObjectName(QStringLiteral("ShowSuggestionsToggle"));
    m_showSuggestions->setCheckable(true);
    m_showSuggestions->setToolTip(QStringLiteral("Show review agents' suggestions in the diff; only you see them"));
    // The toggled signal also fires when setChecked changes the state, but not when the state is
    // already the same, so a value coming back from the view model ends the exchange.
    BindTwoWay(this, QStringLiteral("ShowAiSuggestions"), [this](const QVariant& value) { m_showSuggestions->setChecked(value.toBool()); },
               m_showSuggestions, &QPushButton::toggled);
    // Hiding the toggle does not change its checked state, so the choice is still there when open
    // suggestions appear again.
    Bind(this, QStringLiteral("PullRequest.Suggestions.HasOpen"), [this](const QVariant& value) { m_showSuggestions->setVisible(value.toBool()); },
         false);

    m_pendingSummary = new QLabel(actions);
    m_pendingSummary->setObjectName(QStringLiteral("PendingSummary"));
    SetStyleClass(m_pendingSummary, QStringLiteral("caption"), true);
    BindText(this, m_pendingSummary, QStringLiteral("PullRequest.Comments.PendingSummary"));
    m_submitReview = new QPushButton(actions);
    m_submitReview->setObjectName(QStringLiteral("SubmitReviewButton"));
    m_submitReview->setToolTip(QStringLiteral("Post your pending comments; voting also submits them"));
    Bind(this, QStringLiteral("PullRequest.Comments.SubmitText"), [this](const QVariant& value) { m_submitReview->setText(value.toString()); },
         QString());
    BindCommand(this, m_submitReview, QStringLiteral("PullRequest.Comments.SubmitPendingCommand"));
    // One flag governs both widgets, so the summary and the button that submits the pending
    // comments appear and vanish together.
    Bind(this, QStringLiteral("PullRequest.Comments.HasPending"), [this](const QVariant& value) {
        m_pendingSummary->setVisible(value.toBool());
        m_submitReview->setVisible(value.toBool());
    }, false);

    auto* autoComplete = new QPushButton(actions);
    autoComplete->setObjectName(QStringLiteral("AutoCompleteButton"));
    Bind(this, QStringLiteral("PullRequest.AutoCompleteText"), [autoComplete](const QVariant& value) { autoComplete->setText(value.toString()); },
         QString());
    BindCommand(this, autoComplete, QStringLiteral("PullRequest.ToggleAutoCompleteCommand"));

    QWidget* vote = BuildVoteButtons(actions);
    // An empty variant would convert to default-constructed capabilities, so isValid is tested as
    // well and both controls stay hidden whatever those defaults are. With AutoComplete false and
    // Votes true, only the vote buttons show.
    Bind(this, QStringLiteral("PullRequest.Capabilities"), [autoComplete, vote](const QVariant& value) {
        const ProviderCapabilities capabilities = value.value<ProviderCapabilities>();
        autoComplete->setVisible(value.isValid() && capabilities.AutoComplete);
        vote->setVisible(value.isValid() && capabilities.Votes);
    });
    // The casts give all entries the common type QWidget*, which the braced list needs to have a
    // single element type.
    for (QWidget* widget : {static_cast<QWidget*>(m_showSuggestions), static_cast<QWidget*>(m_pendingSummary),
                            static_cast<QWidget*>(m_submitReview), static_cast<QWidget*>(autoComplete), vote})
        row->addWidget(widget, 0, Qt::AlignVCenter);
    return actions;
}

// Joins two buttons into one control: the left one runs a fixed vote, the right one opens the menu
// with the alternatives.
QWidget* ReviewHeaderView::BuildVoteButtons(QWidget* parent)
{
    auto* split = new QWidget(parent);
    split->setObjectName(QStringLiteral("VoteSplitButton"));
    auto* row = new QHBoxLayout(split);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    m_voteButton = PrimaryButton(QStringLiteral("VoteButton"), split);
    Bind(this, QStringLiteral("PullRequest.PrimaryVoteText"), [this](const QVariant& value) { m_voteButton->setText(value.toString()); },
         QString());
    // Whatever vote it names, the button approves; the other votes are in the menu.
    BindCommand(this, m_voteButton, QStringLiteral("PullRequest.VoteCommand"), QVariant::fromValue(ReviewVote::Approved));
    m_optionsButton = PrimaryButton(QStringLiteral("OptionsButton"), split);
    m_optionsButton->setToolTip(QStringLiteral("More vote options"));
    m_optionsButton->setAccessibleName(QStringLiteral("More vote options"));
    // The button holds just a small icon, so it expands vertically to match the height of its
    // text-bearing neighbour.
    m_optionsButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* chevron = new Icon(m_optionsButton);
    chevron->SetDataKey(QStringLiteral("Icon.ChevronDown"));
    chevron->SetForegroundKey(QStringLiteral("OnAccentBrush"));
    chevron->setFixedSize(12, 12);
    // Clicks on the chevron must reach the button beneath it, or the middle of the button would
    // not open the menu.
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* centre = new QHBoxLayout(m_optionsButton);
    centre->setContentsMargins(8, 0, 8, 0);
    centre->addWidget(chevron, 0, Qt::AlignCenter);
    // The menu becomes a child of the options button, so this call has to come after that button
    // is created.
    BuildVoteMenu();
    connect(m_optionsButton, &QPushButton::clicked, this, [this] {
        // Below the button, the right edges aligned.
        const QSize size = m_voteMenu->sizeHint();
        // The hint is used because a menu not yet shown has no final width, and it is taken at
        // each click because entries come and go. For a button 30 wide and 32 high with a menu 230
        // wide, the local point is (-200, 32), which puts both right edges at 30.
        m_voteMenu->popup(m_optionsButton->mapToGlobal(QPoint(m_optionsButton->width() - size.width(), m_optionsButton->height())));
    });
    row->addWidget(m_voteButton);
    row->addWidget(m_optionsButton);
    return split;
}

// Fills the menu from a table. Entries are created once and then shown or hidden by bindings, so
// their order stays fixed.
void ReviewHeaderView::BuildVoteMenu()
{
    m_voteMenu = new QMenu(m_optionsButton);
    m_voteMenu->setObjectName(QStringLiteral("VoteMenu"));
    // Text has three meanings: a null pointer marks an entry whose label is bound, an empty string
    // a separator, and other text the label itself. A null VisiblePath means that no binding hides
    // the entry.
    struct Item
    {
        const char* Text;
        ReviewVote Vote;
        const char* VisiblePath;
    };
    static constexpr Item items[] = {
        {"Approve", ReviewVote::Approved, nullptr},
        {"Approve with suggestions", ReviewVote::ApprovedWithSuggestions, "PullRequest.CanApproveWithSuggestions"},
        {nullptr, ReviewVote::WaitingForAuthor, "PullRequest.CanWaitForAuthor"},
        {"Reject", ReviewVote::Rejected, "PullRequest.CanReject"},
        {"", ReviewVote::None, "PullRequest.CanResetVote"},
        {"Reset vote", ReviewVote::None, "PullRequest.CanResetVote"},
    };
    for (const Item& item : items) {
        // The pointer is tested before its first character is read, since one entry has null here;
        // that entry starts with an empty label and gets its text from the binding below.
        QAction* action = item.Text && !*item.Text ? m_voteMenu->addSeparator() : m_voteMenu->addAction(QString::fromUtf8(item.Text ? item.Text : ""));
        // The separator uses the same flag as the reset entry after it, so no loose line is left
        // at the end of the menu when there is no vote to reset.
        if (item.VisiblePath)
            Bind(this, QString::fromLatin1(item.VisiblePath), [action](const QVariant& value) { action->setVisible(value.toBool()); }, false);
        // A separator needs its visibility binding but has no label and no vote, so the rest of
        // the loop is skipped.
        if (action->isSeparator())
            continue;
        if (!item.Text)
            Bind(this, QStringLiteral("PullRequest.WaitForAuthorText"), [action](const QVariant& value) { action->setText(value.toString()); },
                 QString());
        // The command is looked up when the entry is chosen, not when the menu is built, so the
        // vote goes to the document that is the data context at that moment. The vote is captured
        // by value and serves as the argument for both the check and the call.
        connect(action, &QAction::triggered, this, [this, vote = item.Vote] {
            auto* document = qobject_cast<DocumentViewModel*>(DataContext(this));
            Command* command = document && document->PullRequest() ? document->PullRequest()->VoteCommand() : nullptr;
            if (command && command->CanExecute(QVariant::fromValue(vote)))
                command->Execute(QVariant::fromValue(vote));
        });
    }
}

// Builds the bars and appends them below the title row. Each has its own visibility binding, so
// several can be shown at once.
void ReviewHeaderView::BuildNotices(QVBoxLayout* stack)
{
    m_policyBar = new InfoBar(this);
    m_policyBar->setObjectName(QStringLiteral("PolicyBar"));
    Bind(this, QStringLiteral("PullRequest.PolicyTitle"), [this](const QVariant& value) { m_policyBar->SetTitle(value.toString()); }, QString());
    Bind(this, QStringLiteral("PullRequest.PolicyDetails"), [this](const QVariant& value) { m_policyBar->SetMessage(value.toString()); },
         QString());
    // Style class and severity come from the same flag, so they cannot disagree; with no value the
    // fallback of false gives a warning. Whether the bar is seen at all is decided by
    // ShowPolicies.
    Bind(this, QStringLiteral("PullRequest.AllPoliciesPass"), [this](const QVariant& value) {
        SetStyleClass(m_policyBar, QStringLiteral("passing"), value.toBool());
        m_policyBar->SetSeverity(value.toBool() ? InfoBarSeverity::Success : InfoBarSeverity::Warning);
    }, false);
    Bind(this, QStringLiteral("PullRequest.ShowPolicies"), [this](const QVariant& value) { m_policyBar->setVisible(value.toBool()); }, false);

    auto* actionError = new InfoBar(this);
    actionError->setObjectName(QStringLiteral("ActionErrorBar"));
    actionError->SetSeverity(InfoBarSeverity::Error);
    actionError->SetTitle(QStringLiteral("Could not update the pull request"));
    // No fallback is given, so a missing error arrives as an invalid or null value and hides the
    // bar. The test is for the presence of a value, not for the length of its text.
    Bind(this, QStringLiteral("PullRequest.ActionError"), [actionError](const QVariant& value) {
        actionError->SetMessage(value.toString());
        actionError->setVisible(value.isValid() && !value.isNull());
    });

    auto* rebase = new InfoBar(this);
    rebase->setObjectName(QStringLiteral("RebaseBar"));
    rebase->SetSeverity(InfoBarSeverity::Informational);
    auto* targetChanges = new QPushButton(QStringLiteral("Show target branch changes"));
    targetChanges->setObjectName(QStringLiteral("ShowTargetChangesToggle"));
    targetChanges->setCheckable(true);
    rebase->SetContent(targetChanges);
    Bind(this, QStringLiteral("PullRequest.RebaseNotice"), [rebase](const QVariant& value) { rebase->SetMessage(value.toString()); }, QString());
    // Visibility follows the flag and not the notice text, so the toggle inside the bar is
    // reachable whenever target changes are included.
    Bind(this, QStringLiteral("PullRequest.IncludesTargetChanges"), [rebase](const QVariant& value) { rebase->setVisible(value.toBool()); },
         false);
    // Works like the suggestions toggle: the view model sets the checked state, and a click sends
    // the new state back.
    BindTwoWay(this, QStringLiteral("PullRequest.ShowTargetChanges"), [targetChanges](const QVariant& value) {
        targetChanges->setChecked(value.toBool());
    }, targetChanges, &QPushButton::toggled);

    auto* notice = new InfoBar(this);
    notice->setObjectName(QStringLiteral("SuggestionsNotice"));
    notice->SetSeverity(InfoBarSeverity::Informational);
    // SetContent is given one widget, so the two buttons are wrapped in a container with its own
    // row.
    auto* noticeButtons = new QWidget();
    auto* noticeRow = new QHBoxLayout(noticeButtons);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    noticeRow->setSpacing(8);
    auto* show = new QPushButton(QStringLiteral("Show"), noticeButtons);
    show->setObjectName(QStringLiteral("ShowSuggestionsButton"));
    BindCommand(this, show, QStringLiteral("ShowSuggestionsCommand"));
    auto* dismiss = new QPushButton(QStringLiteral("Dismiss"), noticeButtons);
    dismiss->setObjectName(QStringLiteral("DismissSuggestionsNoticeButton"));
    BindCommand(this, dismiss, QStringLiteral("DismissSuggestionsNoticeCommand"));
    noticeRow->addWidget(show);
    noticeRow->addWidget(dismiss);
    notice->SetContent(noticeButtons);
    // This path and the two commands above lead to the document, not to its pull request. As with
    // the error bar, an invalid or null value hides the notice.
    Bind(this, QStringLiteral("SuggestionsNotice"), [notice](const QVariant& value) {
        notice->SetMessage(value.toString());
        notice->setVisible(value.isValid() && !value.isNull());
    });

    // Sets the order from top to bottom. Hidden bars take no room in the layout, so the header
    // shrinks to the title row when there is nothing to report.
    for (QWidget* bar : {static_cast<QWidget*>(m_policyBar), static_cast<QWidget*>(actionError), static_cast<QWidget*>(rebase),
                         static_cast<QWidget*>(notice)})
        stack->addWidget(bar);
}

} // namespace velmor
