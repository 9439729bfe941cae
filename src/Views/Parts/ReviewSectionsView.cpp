/*
 * Lays out four scrolling pages, for overview, updates, commits and threads, in one grid cell and
 * shows or hides them by flags of the data context, a `DocumentViewModel`. The pages are built
 * once; afterwards bindings on the view itself push values into the lists, the description and the
 * composer. List values pass through a reader into a `ValueListModel`, from which a plain or
 * virtual host makes rows with the `ReviewSectionRows` functions, while commits arrive as a
 * finished model. Rows find their way back to the document through `DocumentOf`. The builders set
 * the page members, so they have to run before the visibility bindings in the constructor.
 */
#include "Views/Parts/ReviewSectionsView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/ItemsHost.h"
#include "App/Controls/Binding/VirtualItemsHost.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/Markdown/MarkdownView.h"
#include "App/Ui/ObjectListModel.h"
#include "App/Ui/ValueListModel.h"
#include "App/Ui/VariantList.h"
#include "App/ViewModels/CommentComposerViewModel.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewerViewModel.h"
#include "App/ViewModels/UpdateItemViewModel.h"
#include "Review/PolicyEvaluation.h"
#include "Review/PullRequest.h"
#include "Views/Parts/CommentComposer.h"
#include "Views/Parts/ReviewSectionRows.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmor {

namespace {

// Cards that open what they show ("thread"), and the view's own headings.
constexpr QStringView SectionStyles = uR"qss(
QPushButton[styleClass~="thread"] {
    background: @{CardBackground}; border: 1px solid @{CardBorderBrush}; border-radius: @{CardCornerRadius}px;
    padding: 10px 14px; text-align: left;
}
QPushButton[styleClass~="thread"]:hover, QPushButton[styleClass~="thread"]:pressed {
    background: @{CardBackground}; border-color: @{ControlStrokeBrush};
}
QPushButton[styleClass~="thread"]:focus { border-color: @{TextSecondaryBrush}; }
QLabel[styleClass~="strong"] { font-weight: 600; }
QLabel#ShortId { font-size: 12px; }
QScrollArea#OverviewPage, QScrollArea#UpdatesPage, QScrollArea#CommitsPage, QScrollArea#ThreadsPage { background: transparent; border: 0; }
QWidget#PageContent { background: transparent; }
)qss";

// The "strong" class is what the style sheet above matches to make the text bold. The name serves
// for finding the widget, so two headings with the same text can still be told apart.
QLabel* Heading(const QString& name, const QString& text, QWidget* parent)
{
    auto* heading = new QLabel(text, parent);
    heading->setObjectName(name);
    heading->setTextFormat(Qt::PlainText);
    heading->setProperty("styleClass", QStringList{QStringLiteral("strong")});
    return heading;
}

// A vertical stack of `spacing` with no margins of its own.
QVBoxLayout* Stack(QWidget* widget, int spacing)
{
    // A new layout takes its margins and spacing from the platform style. Both are set explicitly
    // so that distances are the same everywhere and add up from the numbers in this code.
    auto* stack = new QVBoxLayout(widget);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return stack;
}

// A page that scrolls vertically around `content`.
QScrollArea* Page(const QString& name, QWidget* parent)
{
    auto* page = new QScrollArea(parent);
    page->setObjectName(name);
    page->setFrameShape(QFrame::NoFrame);
    // The content is stretched to the viewport's width instead of staying at its own size hint,
    // which is what lets texts wrap and cards fill the page.
    page->setWidgetResizable(true);
    // With no horizontal bar, content wider than the page would be out of reach. Long texts inside
    // therefore have to wrap or be cut.
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Together with the transparent rules for the page names in the style sheet, this lets the
    // background behind the view show through. A page with a new name needs adding to that rule.
    page->viewport()->setAutoFillBackground(false);
    return page;
}

QWidget* PageContent(QScrollArea* page)
{
    auto* content = new QWidget(page);
    content->setObjectName(QStringLiteral("PageContent"));
    // The scroll area takes ownership of the content. `setWidget` also switches on the content's
    // automatic background fill, so the `PageContent` style rule is needed to keep it transparent.
    // The layout may be installed afterwards because the page resizes its widget.
    page->setWidget(content);
    return content;
}

// The items of a list member: a QVariantList as it is, a QList of records item by item.
QVariantList Items(const QVariant& value)
{
    // A value that is not a list, such as an unset one, gives an empty list, which empties the
    // rows.
    return value.toList();
}

// `Record` must be the element type the view model exposes. A value that cannot be read as
// `QList<Record>` yields an empty list and no error, so a wrong type shows up as a list without
// rows.
template <typename Record>
QVariantList RecordsOf(const QVariant& value)
{
    return ToVariantList(value.value<QList<Record>>());
}

// A block of the threads page above the threads: rows 6 apart, 14 above the next block.
QWidget* ThreadsBlock(const QString& name, QWidget* parent)
{
    auto* block = new QWidget(parent);
    block->setObjectName(name);
    // `Stack` first clears all margins, then the lower one is set to 14. The builders of the
    // blocks rely on the layout installed here being a `QVBoxLayout`.
    Stack(block, 6)->setContentsMargins(0, 0, 0, 14);
    return block;
}

// Fills `list` from the list of records at `path` of the view's data context, one row
// object per item that `read` gives.
template <typename Host>
Host* FedFrom(QObject* view, Host* list, const QString& path, QVariantList (*read)(const QVariant&))
{
    // Held by the view, not the host: a host must not outlive the model's end notice.
    auto* values = new ValueListModel(view);
    list->SetModel(values);
    // Every new value at the path replaces the model's contents; the model and the host stay the
    // same. `read` is a plain function pointer, so a reader cannot carry state of its own.
    Bind(view, path, [values, read](const QVariant& value) { values->SetValues(read(value)); });
    return list;
}

// The widget may be anywhere below the view, as the path is resolved against `view` and not
// against the widget's own context. An invalid value converts to false and hides it.
void ShowWhile(QObject* view, QWidget* widget, const QString& path)
{
    Bind(view, path, [widget](const QVariant& value) { widget->setVisible(value.toBool()); }, false);
}

} // namespace

ReviewSectionsView::ReviewSectionsView(const ResourceRegistry& resources, QWidget* parent)
    : QWidget(parent)
    , m_resources(resources)
{
    setObjectName(QStringLiteral("ReviewSectionsView"));
    auto* pages = new QGridLayout(this);
    pages->setContentsMargins(24, 16, 24, 16);
    // All pages share cell (0, 0) and so get the same area. Nothing here makes the pages exclude
    // each other: that rests on the document having one of the four section flags set at a time.
    // The builders also fill the page members used in the next lines.
    for (QScrollArea* page : {BuildOverview(), BuildUpdates(), BuildCommits(), BuildThreads()})
        pages->addWidget(page, 0, 0);
    ShowWhile(this, m_overviewPage, QStringLiteral("IsOverviewSection"));
    ShowWhile(this, m_updatesPage, QStringLiteral("IsUpdatesSection"));
    ShowWhile(this, m_commitsPage, QStringLiteral("IsCommitsSection"));
    ShowWhile(this, m_threadsPage, QStringLiteral("IsThreadsSection"));
    // A widget's style sheet applies to its descendants as well, so the rules reach the row cards,
    // which are created later and in another place.
    LocalStyleSheet::Apply(this, SectionStyles.toString());
}

// Walks up from the widget, itself included, to the nearest sections view and returns that view's
// data context. Rows need this because their own context is their item, not the document. The
// result is null for a widget outside such a view, for instance a row without a parent, and when
// the context is no `DocumentViewModel`.
DocumentViewModel* ReviewSectionsView::DocumentOf(const QWidget* inside)
{
    for (const QWidget* widget = inside; widget; widget = widget->parentWidget()) {
        if (const auto* view = qobject_cast<const ReviewSectionsView*>(widget))
            return qobject_cast<DocumentViewModel*>(DataContext(view));
    }
    return nullptr;
}

// Meant for lists with a view per item. The binding is made on this view, so `path` starts at the
// document even though the list sits deeper, under `parent`.
ItemsHost* ReviewSectionsView::ValueList(const QString& name, const QString& path, ListReader read, RowFactory make, QWidget* parent)
{
    auto* list = new ItemsHost(std::move(make), ItemsHost::Arrangement::Vertical, parent);
    list->setObjectName(name);
    // The row functions used with this list include their own vertical margins; spacing here would
    // come on top of them.
    list->layout()->setSpacing(0);
    return FedFrom(this, list, path, read);
}

// The counterpart of `ValueList` for long lists. The host receives `rowName` because its row
// functions ignore their row argument and leave naming to it.
VirtualItemsHost* ReviewSectionsView::VirtualValueList(const QString& name, const QString& rowName, const QString& path, ListReader read,
                                                       RowFactory make, QWidget* parent)
{
    auto* list = new VirtualItemsHost(rowName, std::move(make), parent);
    list->setObjectName(name);
    return FedFrom(this, list, path, read);
}

QScrollArea* ReviewSectionsView::BuildOverview()
{
    m_overviewPage = Page(QStringLiteral("OverviewPage"), this);
    QWidget* content = PageContent(m_overviewPage);
    auto* outer = Stack(content, 0);
    auto* blocks = new QWidget(content);
    // The limit keeps lines readable on a wide window: with 1400 available the blocks stay at 900,
    // with 700 they take the full 700.
    blocks->setMaximumWidth(900);
    // As wide as the page allows up to 900, at the left: a layout places a widget narrower
    // than its cell at the cell's left edge.
    outer->addWidget(blocks);
    // Takes the height left over on a tall page, so the blocks stay at the top instead of
    // spreading out.
    outer->addStretch(1);
    auto* stack = Stack(blocks, 20);
    // Gives each block a widget of its own, so that hiding that widget removes heading, content
    // and the gap of 20 in one go. The returned layout leads back to the widget through
    // `parentWidget()`.
    const auto block = [&](QWidget* parent) {
        auto* widget = new QWidget(parent);
        stack->addWidget(widget);
        return Stack(widget, 8);
    };

    QVBoxLayout* description = block(blocks);
    // `blocks` is just the first parent: adding a widget to a layout moves it under the widget
    // that the layout belongs to, here the block.
    description->addWidget(Heading(QStringLiteral("DescriptionHeading"), QStringLiteral("Description"), blocks));
    m_descriptionText = new MarkdownView(m_resources, blocks);
    m_descriptionText->setObjectName(QStringLiteral("DescriptionText"));
    description->addWidget(m_descriptionText);
    // The first part of the path is the document's pull-request view model, the second the record
    // inside it. When there is no record the text is set to empty, so the description of an
    // earlier pull request does not stay behind.
    Bind(this, QStringLiteral("PullRequest.PullRequest"), [this](const QVariant& value) {
        m_descriptionText->SetMarkdown(value.isValid() ? value.value<PullRequest>().Description : QString());
    });

    QVBoxLayout* reviewers = block(blocks);
    reviewers->addWidget(Heading(QStringLiteral("ReviewersHeading"), QStringLiteral("Reviewers"), blocks));
    reviewers->addWidget(ValueList(QStringLiteral("ReviewerList"), QStringLiteral("PullRequest.Reviewers"), &RecordsOf<ReviewerViewModel>, &ReviewSectionRows::Reviewer, blocks));

    QVBoxLayout* policies = block(blocks);
    policies->addWidget(Heading(QStringLiteral("PoliciesHeading"), QStringLiteral("Policies"), blocks));
    policies->addWidget(ValueList(QStringLiteral("PolicyList"), QStringLiteral("PullRequest.Policies"), &RecordsOf<PolicyEvaluation>, &ReviewSectionRows::Policy, blocks));
    // Hides the whole block, heading included, because the heading and the list have been moved
    // under the layout's widget.
    ShowWhile(this, policies->parentWidget(), QStringLiteral("PullRequest.ShowPolicies"));

    QVBoxLayout* discussion = block(blocks);
    discussion->addWidget(Heading(QStringLiteral("DiscussionHeading"), QStringLiteral("Discussion"), blocks));
    // A lambda is used here because this row function also needs the resources, which the host
    // does not pass. It captures the view, which owns the list.
    m_discussionList = VirtualValueList(QStringLiteral("DiscussionList"), QStringLiteral("DiscussionThread"), QStringLiteral("PullRequest.Comments.Discussion"),
                                        &Items, [this](QObject* row) { return ReviewSectionRows::DiscussionThread(m_resources, row); }, blocks);
    discussion->addWidget(m_discussionList);
    auto* composerPanel = new QWidget(blocks);
    composerPanel->setObjectName(QStringLiteral("ComposerPanel"));
    m_pullRequestComposer = new CommentComposer(m_resources, composerPanel);
    m_pullRequestComposer->setObjectName(QStringLiteral("PullRequestComposer"));
    Stack(composerPanel, 0)->addWidget(m_pullRequestComposer);
    discussion->addWidget(composerPanel);
    // Visibility is switched on the panel around the composer, which leaves the composer's own
    // visibility untouched by this view.
    ShowWhile(this, composerPanel, QStringLiteral("PullRequest.Comments.CanComment"));
    // The composer works on its own view model rather than on the document, so its data context is
    // set by hand whenever the pull request supplies another one.
    Bind(this, QStringLiteral("PullRequest.Comments.PullRequestComposer"),
         [this](const QVariant& value) { SetDataContext(m_pullRequestComposer, ObjectFromVariant(value)); });
    return m_overviewPage;
}

QScrollArea* ReviewSectionsView::BuildUpdates()
{
    m_updatesPage = Page(QStringLiteral("UpdatesPage"), this);
    QWidget* content = PageContent(m_updatesPage);
    auto* stack = Stack(content, 0);
    // The path starts at the document, not at its pull request, unlike the lists of the overview.
    stack->addWidget(ValueList(QStringLiteral("UpdateList"), QStringLiteral("Updates"), &RecordsOf<UpdateItemViewModel>, &ReviewSectionRows::Update, content));
    stack->addStretch(1);
    return m_updatesPage;
}

QScrollArea* ReviewSectionsView::BuildCommits()
{
    m_commitsPage = Page(QStringLiteral("CommitsPage"), this);
    QWidget* content = PageContent(m_commitsPage);
    auto* stack = Stack(content, 0);
    auto* list = new VirtualItemsHost(QStringLiteral("CommitRow"), &ReviewSectionRows::Commit, content);
    list->setObjectName(QStringLiteral("CommitList"));
    stack->addWidget(list);
    stack->addStretch(1);
    // The document already supplies a list model of commit objects, so it goes to the host
    // directly, without a reader or a `ValueListModel`. A value that is not an `ObjectListModel`
    // becomes null through the cast and is passed on as such.
    Bind(this, QStringLiteral("Commits"), [list](const QVariant& value) { list->SetModel(qobject_cast<ObjectListModel*>(ObjectFromVariant(value))); });
    return m_commitsPage;
}

QScrollArea* ReviewSectionsView::BuildThreads()
{
    m_threadsPage = Page(QStringLiteral("ThreadsPage"), this);
    QWidget* content = PageContent(m_threadsPage);
    // The 6 adds to the 14 below each block, so 20 lie between a block and what follows it. A
    // hidden block takes up neither, and the threads then move to the top.
    auto* stack = Stack(content, 6);
    stack->addWidget(BuildSuggestionsBlock(content));
    stack->addWidget(BuildPendingBlock(content));
    m_threadList = VirtualValueList(QStringLiteral("ThreadList"), QStringLiteral("ThreadRow"), QStringLiteral("PullRequest.Comments.ThreadSummaries"), &Items,
                                    &ReviewSectionRows::Thread, content);
    stack->addWidget(m_threadList);
    stack->addStretch(1);
    return m_threadsPage;
}

// Header row with heading, caption and "Dismiss all", then the open suggestions. The block is
// shown while `HasOpen` is true, so dismissing the last one removes the heading and the button
// too.
QWidget* ReviewSectionsView::BuildSuggestionsBlock(QWidget* parent)
{
    QWidget* block = ThreadsBlock(QStringLiteral("SuggestionsBlock"), parent);
    // The cast is unchecked and depends on `ThreadsBlock` having installed a `QVBoxLayout`.
    auto* stack = static_cast<QVBoxLayout*>(block->layout());
    auto* grid = new QHBoxLayout();
    grid->setSpacing(8);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    m_suggestionsHeading = new QLabel(block);
    m_suggestionsHeading->setObjectName(QStringLiteral("SuggestionsHeading"));
    m_suggestionsHeading->setProperty("styleClass", QStringList{QStringLiteral("strong")});
    // Created without `Heading`, since the text is not fixed but follows the view model.
    BindText(this, m_suggestionsHeading, QStringLiteral("PullRequest.Suggestions.Heading"));
    auto* caption = new QLabel(
        QStringLiteral("Only you see these until you post them. To review again, ask your agent to review this pull request."), block);
    caption->setObjectName(QStringLiteral("SuggestionsCaption"));
    caption->setProperty("styleClass", QStringList{QStringLiteral("caption")});
    // Without wrapping, this long sentence would set a minimum width for the page, which cannot
    // scroll sideways.
    caption->setWordWrap(true);
    texts->addWidget(m_suggestionsHeading);
    texts->addWidget(caption);
    grid->addLayout(texts, 1);
    auto* dismissAll = new QPushButton(QStringLiteral("Dismiss all"), block);
    dismissAll->setObjectName(QStringLiteral("DismissAllButton"));
    BindCommand(this, dismissAll, QStringLiteral("PullRequest.Suggestions.DismissAllCommand"));
    grid->addWidget(dismissAll, 0, Qt::AlignTop);
    stack->addLayout(grid);
    m_suggestionList = VirtualValueList(QStringLiteral("SuggestionList"), QStringLiteral("SuggestionRow"), QStringLiteral("PullRequest.Suggestions.Open"),
                                        &Items, &ReviewSectionRows::Suggestion, block);
    stack->addWidget(m_suggestionList);
    ShowWhile(this, block, QStringLiteral("PullRequest.Suggestions.HasOpen"));
    return block;
}

QWidget* ReviewSectionsView::BuildPendingBlock(QWidget* parent)
{
    QWidget* block = ThreadsBlock(QStringLiteral("PendingBlock"), parent);
    auto* stack = static_cast<QVBoxLayout*>(block->layout());
    stack->addWidget(Heading(QStringLiteral("PendingHeading"), QStringLiteral("Pending in your review"), block));
    // The drafts come from the comments view model, the same object that supplies
    // `DiscardPendingCommand` for the row's button.
    m_pendingList = VirtualValueList(QStringLiteral("PendingList"), QStringLiteral("DraftRow"), QStringLiteral("PullRequest.Comments.PendingDrafts"), &Items,
                                     &ReviewSectionRows::Draft, block);
    stack->addWidget(m_pendingList);
    // The fixed heading would otherwise stand above an empty list when nothing is pending.
    ShowWhile(this, block, QStringLiteral("PullRequest.Comments.HasPending"));
    return block;
}

} // namespace velmor
