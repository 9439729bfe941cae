/*
 * Builds one widget tree per list row and fills it from the row's record. A row function lays out
 * named child widgets once, then registers a callback through `OnRecord` that writes the record's
 * members into those children, so a changed value updates the same widgets. Commit rows bind the
 * paths of their item directly instead. Clicks go the other way: `RunsWithItem` finds the document
 * through the enclosing `ReviewSectionsView`, picks one of its commands and runs it with the value
 * the row holds at that moment. A row with buttons therefore works once it sits inside that view
 * and has a `ValueItem` as its data context.
 */
#include "Views/Parts/ReviewSectionRows.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/ItemsHost.h"
#include "App/Controls/Cards/Avatar.h"
#include "App/Controls/Markdown/MarkdownBody.h"
#include "App/Controls/PaintResources.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Ui/Command.h"
#include "App/Ui/ValueListModel.h"
#include "App/Ui/VariantList.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/PendingDraftViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "App/ViewModels/ReviewSuggestionsViewModel.h"
#include "App/ViewModels/ReviewerViewModel.h"
#include "App/ViewModels/SuggestionSummaryViewModel.h"
#include "App/ViewModels/ThreadSummaryViewModel.h"
#include "App/ViewModels/UpdateItemViewModel.h"
#include "Review/PolicyEvaluation.h"
#include "Review/ReviewThread.h"
#include "Views/Parts/ReviewSectionsView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaEnum>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace velmor::ReviewSectionRows {

namespace {

constexpr int AvatarSize = 24;

// The card of a suggestion, a draft or a thread: a button of the view's class "thread"
// whose size is that of the parts laid out in it.
class CardButton final : public QPushButton
{
public:
    // The object name and style class are fixed here, so suggestions, drafts and threads share one
    // look. The "thread" rules themselves are in the style sheet that `ReviewSectionsView` applies
    // to itself and so to the cards inside it.
    explicit CardButton(QWidget* parent)
        : QPushButton(parent)
    {
        setObjectName(QStringLiteral("Open"));
        setProperty("styleClass", QStringList{QStringLiteral("thread")});
        // The width follows the available space, while the height is held to `sizeHint()`, which
        // the overrides below take from the layout.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The card's columns, 12 apart, inside its padding (10, 14) and border.
    QHBoxLayout* Columns()
    {
        // The margins repeat the style sheet's figures, since a layout set on a button does not
        // take its text padding into account: 14 padding + 1 border = 15 at the sides, 10 + 1 = 11
        // above and below. Change them together with the "thread" rule. Call this once per card,
        // because a widget accepts a single layout.
        auto* columns = new QHBoxLayout(this);
        columns->setContentsMargins(15, 11, 15, 11);
        columns->setSpacing(12);
        return columns;
    }

    // A push button measures its own text and icon, and this one has neither, so its usual hint
    // would be too small for the labels inside. The layout's hint covers the child widgets plus
    // the margins. Until `Columns()` has installed a layout, the button's own hint is used.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint(); }
};

// The dot of an update that came after the user's last vote.
class SinceReviewDot final : public QWidget
{
public:
    explicit SinceReviewDot(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("IsSinceReview"));
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The brush is looked up at each paint rather than kept, so the dot holds no pointer to it
        // between paints. With no brush under that key nothing is drawn, but the widget still
        // takes its 8 by 8 place.
        const QBrush* fill = ResourceBrush(u"DiffSinceReview");
        if (!fill)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The fill alone makes the dot. A pen would add an outline around the ellipse, which
        // already touches all four edges of the widget, and half of it would be clipped.
        painter.setPen(Qt::NoPen);
        painter.setBrush(*fill);
        painter.drawEllipse(QRectF(rect()));
    }
};

// Joins kind and place with a colon: `RowName("ReviewerRow", 2)` gives "ReviewerRow:2".
QString RowName(const char* kind, int index)
{
    return QString::fromLatin1(kind) + u':' + QString::number(index);
}

// A null row, or one that is not a `ValueItem`, counts as place 0, so its name cannot be told from
// that of the first row.
int IndexOf(QObject* row)
{
    const auto* item = qobject_cast<ValueItem*>(row);
    return item ? item->Index() : 0;
}

// The name is taken from the item's index once, when the view is made, and nothing here renames it
// later. The widget has no parent yet; the caller that receives it has to place it. Rows shown by
// a virtual host do not go through this function, since that host is given the row name itself.
QWidget* RowWidget(const char* kind, QObject* row)
{
    auto* view = new QWidget();
    view->setObjectName(RowName(kind, IndexOf(row)));
    return view;
}

// Shows the row's record each time it changes.
template <typename Record>
void OnRecord(QWidget* view, std::function<void(const Record&)> show)
{
    // The type has to match `Record` exactly; no conversion is tried. An empty value or one of
    // another type is skipped, so the row keeps showing its last record instead of a
    // default-constructed one. `show` can run many times over the life of the view and should set
    // whatever may differ between two records.
    Bind(view, QStringLiteral("Value"), [show = std::move(show)](const QVariant& value) {
        if (value.metaType() == QMetaType::fromType<Record>())
            show(value.value<Record>());
    });
}

// `classes` become the words that the style sheet's `~=` selectors match, so a label can carry
// several, such as "code" and "caption". With an empty list the property is left unset.
template <typename Label>
Label* Text(const QString& name, const QStringList& classes, QWidget* parent)
{
    auto* label = new Label(parent);
    label->setObjectName(name);
    if (!classes.isEmpty())
        label->setProperty("styleClass", classes);
    // A child label would otherwise be the target of the mouse events over it. Letting them
    // through means a press on a card's text counts as a press on the card.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Names, locations and descriptions are data. A `QLabel` guesses the format by default and
    // would render text that looks like markup; plain text shows the characters as they are. The
    // branch is compiled for `QLabel` alone, as the template is also used with `ElidedLabel`.
    if constexpr (std::is_same_v<Label, QLabel>)
        label->setTextFormat(Qt::PlainText);
    return label;
}

ElidedLabel* CutText(const QString& name, QWidget* parent)
{
    auto* label = Text<ElidedLabel>(name, {}, parent);
    // Ignoring the horizontal hint lets the layout give the label whatever width is left, so a
    // long excerpt or commit subject does not push the row wider than its page.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

Avatar* RowAvatar(QWidget* parent)
{
    auto* avatar = new Avatar(parent);
    avatar->setObjectName(QStringLiteral("Avatar"));
    avatar->setFixedSize(AvatarSize, AvatarSize);
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    return avatar;
}

// An outlined pill in one colour.
Pill* OutlinedPill(const QString& name, const QString& colourKey, QWidget* parent)
{
    auto* pill = new Pill(parent);
    pill->setObjectName(name);
    pill->SetBorderKey(colourKey);
    pill->SetTextKey(colourKey);
    pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    return pill;
}

using CommandOf = std::function<Command*(DocumentViewModel&)>;

// A click runs the document's command with the row's item, when it can run.
void RunsWithItem(QPushButton* button, QWidget* row, CommandOf command)
{
    // The item is read at the click and not captured, because a view can be given another row
    // while the page scrolls; a captured item would then be the wrong one. Using `row` as the
    // context object ends the connection together with the row.
    QObject::connect(button, &QPushButton::clicked, row, [row, command = std::move(command)] {
        DocumentViewModel* document = ReviewSectionsView::DocumentOf(row);
        const auto* item = qobject_cast<ValueItem*>(DataContext(row));
        // Each lookup may come back empty: no enclosing sections view, a data context that is not
        // a `ValueItem`, or no pull request behind the command. In all these cases the click does
        // nothing. `CanExecute` is asked with the same value that `Execute` then receives.
        Command* run = document && item ? command(*document) : nullptr;
        if (run && run->CanExecute(item->Value()))
            run->Execute(item->Value());
    });
}

// The suggestions belong to the pull request, so both have to exist before there is a command.
// Null tells `RunsWithItem` to ignore the click. `DiscardPending` follows the same pattern for the
// comments.
Command* DismissSummary(DocumentViewModel& document)
{
    PullRequestViewModel* pullRequest = document.PullRequest();
    return pullRequest && pullRequest->Suggestions() ? pullRequest->Suggestions()->DismissSummaryCommand() : nullptr;
}

Command* DiscardPending(DocumentViewModel& document)
{
    PullRequestViewModel* pullRequest = document.PullRequest();
    return pullRequest && pullRequest->Comments() ? pullRequest->Comments()->DiscardPendingCommand() : nullptr;
}

// The parts a suggestion row and a draft row share: the card (location, excerpt, the
// iterations it was made on while they are not the ones shown, and a pill) and the side
// button beside it.
struct SummaryParts
{
    // These pointers do not own anything: the card is the parent of all four parts. The struct is
    // copied into the callback bound to the row's view, which in turn holds the card.
    QLabel* Location;
    ElidedLabel* Excerpt;
    QLabel* ComparisonText;
    velmor::Pill* Tag;
};

// Builds everything but the record-dependent text, and returns the parts for the caller's
// `OnRecord` to fill. `open` is the command of the card and `side` that of the button next to it.
// `view` must not have a layout yet, as one is installed here.
SummaryParts SummaryRow(QWidget* view, const QString& pillName, const QString& pillKey, const QString& sideText, const QString& sideName,
                        CommandOf open, CommandOf side)
{
    auto* columns = new QHBoxLayout(view);
    // The gap of 6 below is part of the row itself, so the distance between rows does not depend
    // on the spacing of the list around them.
    columns->setContentsMargins(0, 0, 0, 6);
    columns->setSpacing(8);
    auto* card = new CardButton(view);
    QHBoxLayout* grid = card->Columns();
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    SummaryParts parts{Text<QLabel>(QStringLiteral("Location"), {QStringLiteral("code"), QStringLiteral("caption")}, card),
                       CutText(QStringLiteral("Excerpt"), card),
                       Text<QLabel>(QStringLiteral("ComparisonText"), {QStringLiteral("caption")}, card),
                       OutlinedPill(pillName, pillKey, card)};
    texts->addWidget(parts.Location);
    texts->addWidget(parts.Excerpt);
    texts->addWidget(parts.ComparisonText);
    grid->addLayout(texts, 1);
    grid->addWidget(parts.Tag, 0, Qt::AlignTop);
    columns->addWidget(card, 1);
    // The button is a sibling of the card, not a child, so pressing it does not also press the
    // card and open the item.
    auto* sideButton = new QPushButton(sideText, view);
    sideButton->setObjectName(sideName);
    columns->addWidget(sideButton, 0, Qt::AlignVCenter);
    RunsWithItem(card, view, std::move(open));
    RunsWithItem(sideButton, view, std::move(side));
    return parts;
}

} // namespace

// The labels are created once and captured by pointer. They are children of `view`, as is the
// callback's binding, so a changed vote rewrites the text without rebuilding the row.
QWidget* Reviewer(QObject* row)
{
    QWidget* view = RowWidget("ReviewerRow", row);
    auto* line = new QHBoxLayout(view);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(10);
    Avatar* avatar = RowAvatar(view);
    auto* name = Text<QLabel>(QStringLiteral("Name"), {}, view);
    auto* vote = Text<QLabel>(QStringLiteral("VoteText"), {QStringLiteral("secondary")}, view);
    auto* required = Text<QLabel>(QStringLiteral("RequiredText"), {QStringLiteral("caption")}, view);
    line->addWidget(avatar);
    for (QLabel* label : {name, vote, required})
        line->addWidget(label, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps avatar, name, vote and requirement together
    // at the left.
    line->addStretch(1);
    OnRecord<ReviewerViewModel>(view, [=](const ReviewerViewModel& reviewer) {
        avatar->SetDisplayName(reviewer.Name());
        name->setText(reviewer.Name());
        vote->setText(reviewer.VoteText());
        required->setText(reviewer.RequiredText());
    });
    return view;
}

QWidget* Policy(QObject* row)
{
    QWidget* view = RowWidget("PolicyRow", row);
    auto* line = new QHBoxLayout(view);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(10);
    auto* name = Text<QLabel>(QStringLiteral("Name"), {}, view);
    auto* status = Text<QLabel>(QStringLiteral("Status"), {QStringLiteral("secondary")}, view);
    line->addWidget(name);
    line->addWidget(status);
    line->addStretch(1);
    OnRecord<PolicyEvaluation>(view, [=](const PolicyEvaluation& policy) {
        name->setText(policy.Name);
        // The text shown is the enumerator's own name in `PolicyStatus`, so renaming an enumerator
        // changes what the user reads. A number without an enumerator has no key and leaves the
        // label empty.
        status->setText(QString::fromLatin1(QMetaEnum::fromType<PolicyStatus>().valueToKey(static_cast<int>(policy.Status))));
    });
    return view;
}

// A list nested in a row: the record supplies the comments, a model made for this view holds them,
// and `Comment` makes a row for each. The row argument is not needed, since the record arrives
// through the data context. `resources` is kept by reference and has to outlive the view.
QWidget* DiscussionThread(const ResourceRegistry& resources, QObject*)
{
    auto* view = new QWidget();
    auto* stack = new QVBoxLayout(view);
    stack->setContentsMargins(0, 0, 0, 8);
    auto* comments = new ValueListModel(view);
    auto* list = new ItemsHost([&resources](QObject* comment) { return Comment(resources, comment); }, ItemsHost::Arrangement::Vertical, view);
    // Each comment row brings margins of 4 above and below, so two neighbours are already 8 apart
    // without any spacing from the list.
    list->layout()->setSpacing(0);
    list->SetModel(comments);
    stack->addWidget(list);
    OnRecord<ReviewThread>(view, [comments](const ReviewThread& thread) { comments->SetValues(ToVariantList(thread.Comments)); });
    return view;
}

QWidget* Comment(const ResourceRegistry& resources, QObject* row)
{
    QWidget* view = RowWidget("CommentRow", row);
    auto* grid = new QHBoxLayout(view);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setSpacing(10);
    Avatar* avatar = RowAvatar(view);
    grid->addWidget(avatar, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* author = Text<QLabel>(QStringLiteral("Author"), {QStringLiteral("strong")}, view);
    texts->addWidget(author);
    grid->addLayout(texts, 1);
    // The body is made for its text; another text makes another body.
    auto body = std::make_shared<QPointer<MarkdownBody>>();
    // The body has to survive from one call to the next, and this lambda is not `mutable`, so its
    // state sits behind a shared pointer. The inner `QPointer` becomes null by itself when the
    // widget is destroyed. `resources` is captured by reference and must live as long as the row.
    OnRecord<ReviewComment>(view, [=, &resources](const ReviewComment& comment) {
        // A system comment takes no room at all.
        view->setVisible(!comment.IsSystem);
        avatar->SetDisplayName(comment.Author.DisplayName);
        author->setText(comment.Author.DisplayName);
        // A change that leaves the text alone, such as another author name, stops here and keeps
        // the existing body.
        if (*body && (*body)->Markdown() == comment.Content)
            return;
        // Deleting the old body takes it out of the layout and clears the `QPointer`; on the first
        // call the pointer is null and the delete does nothing. The new body is then appended
        // below the author, the one widget left in the column.
        delete body->data();
        *body = new MarkdownBody(resources, comment.Content, {}, std::nullopt, view);
        (*body)->setObjectName(QStringLiteral("Content"));
        texts->addWidget(body->data());
    });
    return view;
}

QWidget* Update(QObject* row)
{
    QWidget* view = RowWidget("UpdateCard", row);
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 6);
    auto* card = new QFrame(view);
    card->setProperty("styleClass", QStringList{QStringLiteral("card")});
    outer->addWidget(card);
    auto* grid = new QHBoxLayout(card);
    grid->setContentsMargins(17, 13, 17, 13);
    grid->setSpacing(12);
    auto* dot = new SinceReviewDot(card);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = Text<QLabel>(QStringLiteral("Title"), {QStringLiteral("strong")}, card);
    auto* description = Text<QLabel>(QStringLiteral("Description"), {QStringLiteral("caption")}, card);
    texts->addWidget(title);
    texts->addWidget(description);
    auto* age = Text<QLabel>(QStringLiteral("Age"), {QStringLiteral("secondary")}, card);
    grid->addWidget(dot, 0, Qt::AlignVCenter);
    grid->addLayout(texts, 1);
    grid->addWidget(age, 0, Qt::AlignVCenter);
    OnRecord<UpdateItemViewModel>(view, [=](const UpdateItemViewModel& update) {
        // A hidden widget loses its place in the layout along with the spacing next to it. Without
        // the dot the texts start 20 further left: 8 for the dot and 12 for the gap.
        dot->setVisible(update.IsSinceReview);
        title->setText(update.Title());
        description->setText(update.Description);
        age->setText(update.Age);
    });
    return view;
}

// The data context here is the commit's own object, not a `ValueItem` around a record, so the
// labels bind to its members by path and `OnRecord` is not used. The subject takes the spare width
// and is cut when too long; the id and the details keep their full size.
QWidget* Commit(QObject*)
{
    auto* view = new QWidget();
    auto* grid = new QHBoxLayout(view);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setSpacing(12);
    // The object name doubles as a selector: the rule `QLabel#ShortId` in the sections view's
    // style sheet sets its 12px font, which a renamed label would lose.
    auto* shortId = Text<QLabel>(QStringLiteral("ShortId"), {QStringLiteral("code"), QStringLiteral("secondary")}, view);
    ElidedLabel* subject = CutText(QStringLiteral("Subject"), view);
    auto* details = Text<QLabel>(QStringLiteral("Details"), {QStringLiteral("caption")}, view);
    grid->addWidget(shortId, 0, Qt::AlignVCenter);
    grid->addWidget(subject, 1, Qt::AlignVCenter);
    grid->addWidget(details, 0, Qt::AlignVCenter);
    BindText(view, shortId, QStringLiteral("ShortId"));
    BindText(view, subject, QStringLiteral("Subject"));
    BindText(view, details, QStringLiteral("Details"));
    return view;
}

// The card opens the suggestion and the button beside it dismisses it. The pill carries the
// category, so its text is set from the record, unlike a draft's fixed "Pending".
QWidget* Suggestion(QObject*)
{
    auto* view = new QWidget();
    const SummaryParts parts = SummaryRow(view, QStringLiteral("CategoryPill"), QStringLiteral("DiffSuggestionAccent"), QStringLiteral("Dismiss"),
                                          QStringLiteral("Dismiss"), [](DocumentViewModel& document) { return document.OpenSuggestionCommand(); },
                                          &DismissSummary);
    OnRecord<SuggestionSummaryViewModel>(view, [parts](const SuggestionSummaryViewModel& suggestion) {
        parts.Location->setText(suggestion.Location());
        parts.Excerpt->SetText(suggestion.Excerpt());
        parts.ComparisonText->setText(suggestion.ComparisonText());
        // The comparison is named only for a suggestion that lies elsewhere. Otherwise the label
        // is hidden and the card becomes one line lower, because its height comes from the layout.
        parts.ComparisonText->setVisible(suggestion.IsElsewhere());
        parts.Tag->SetText(suggestion.CategoryText());
    });
    return view;
}

QWidget* Draft(QObject*)
{
    auto* view = new QWidget();
    const SummaryParts parts = SummaryRow(view, QStringLiteral("PendingPill"), QStringLiteral("DiffCommentAccent"), QStringLiteral("Discard"),
                                          QStringLiteral("Discard"), [](DocumentViewModel& document) { return document.OpenDraftCommand(); },
                                          &DiscardPending);
    // This text is the same for all drafts, so it is set once here and the callback below leaves
    // the pill alone.
    parts.Tag->SetText(QStringLiteral("Pending"));
    OnRecord<PendingDraftViewModel>(view, [parts](const PendingDraftViewModel& draft) {
        parts.Location->setText(draft.Location());
        parts.Excerpt->SetText(draft.Excerpt());
        parts.ComparisonText->setText(draft.ComparisonText());
        parts.ComparisonText->setVisible(draft.IsElsewhere());
    });
    return view;
}

// Does not use `SummaryRow`, as a thread has no side button, shows an avatar and can carry two
// pills. The card is wired to the document's command in the same way.
QWidget* Thread(QObject*)
{
    auto* view = new QWidget();
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 6);
    auto* card = new CardButton(view);
    outer->addWidget(card);
    QHBoxLayout* grid = card->Columns();
    Avatar* avatar = RowAvatar(card);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* location = Text<QLabel>(QStringLiteral("Location"), {QStringLiteral("code"), QStringLiteral("caption")}, card);
    ElidedLabel* excerpt = CutText(QStringLiteral("Excerpt"), card);
    auto* count = Text<QLabel>(QStringLiteral("CommentCount"), {QStringLiteral("caption")}, card);
    texts->addWidget(location);
    texts->addWidget(excerpt);
    texts->addWidget(count);
    auto* pills = new QHBoxLayout();
    pills->setSpacing(6);
    Pill* outdated = OutlinedPill(QStringLiteral("OutdatedPill"), QStringLiteral("DiffDimForeground"), card);
    outdated->SetText(QStringLiteral("Outdated"));
    Pill* unresolved = OutlinedPill(QStringLiteral("UnresolvedPill"), QStringLiteral("DiffCommentAccent"), card);
    unresolved->SetText(QStringLiteral("Unresolved"));
    pills->addWidget(outdated);
    pills->addWidget(unresolved);
    grid->addWidget(avatar, 0, Qt::AlignTop);
    grid->addLayout(texts, 1);
    grid->addLayout(pills);
    // `addLayout` takes no alignment, so it is set afterwards. Without it the pills would be
    // centred in the height of the card instead of lining up with its first line.
    grid->setAlignment(pills, Qt::AlignTop);
    RunsWithItem(card, view, [](DocumentViewModel& document) { return document.OpenThreadCommand(); });
    OnRecord<ThreadSummaryViewModel>(view, [=](const ThreadSummaryViewModel& thread) {
        avatar->SetDisplayName(thread.Author());
        location->setText(thread.Location());
        excerpt->SetText(thread.Excerpt());
        count->setText(thread.CommentCount());
        // The two pills are switched independently: a thread can show both, either one or none.
        // Their texts never change, so visibility is all that is updated.
        outdated->setVisible(thread.IsOutdated());
        unresolved->setVisible(thread.IsActive());
    });
    return view;
}

} // namespace velmor::ReviewSectionRows
