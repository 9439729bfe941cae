// The blocks of thread and draft cards: a published comment with its menu and delete
// confirmation, a pending draft, and the footer with the reply composer.
#include "App/Controls/Cards/ThreadCard.h"

#include "App/Controls/Cards/Avatar.h"
#include "App/Controls/Cards/CardParts.h"
#include "App/Controls/Cards/CardText.h"
#include "App/Controls/Markdown/MarkdownBody.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/Flyout.h"
#include "App/Services/System/RelativeTime.h"
#include "App/Themes/ResourceKeys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The key under which a published comment of the thread is edited.
QString CommentKeyOf(const QString& threadId, const QString& commentId)
{
    // The separator keeps pairs apart that would otherwise join alike: thread "1" with comment
    // "23" and thread "12" with comment "3". Pending drafts are looked up by their bare id against
    // the same State().Editing, so whatever sets that value must use the matching form.
    return threadId + QLatin1Char('\n') + commentId;
}

// The body of a comment or draft: its Markdown, or the editor that replaces it.
void AddCardBody(QWidget& owner, QVBoxLayout& block, const QString& markdown, const ThreadCard::MentionResolver& resolver,
                 const std::optional<QString>& anchoredText, QWidget* editComposer, const ResourceRegistry& resources)
{
    // The inner layout joins the block's layout before it gets a widget, so that adding the editor
    // gives it the block as parent at once. Shown without a parent, the editor would open as a
    // window of its own.
    auto* place = new QVBoxLayout;
    block.addLayout(place);
    if (editComposer) {
        place->setContentsMargins(30, 6, 0, 0);
        place->addWidget(editComposer);
        editComposer->show();
    } else {
        auto* body = new MarkdownBody(resources, markdown, resolver, anchoredText, &owner);
        body->setObjectName(QStringLiteral("Body"));
        place->setContentsMargins(30, 4, 0, 0);
        place->addWidget(body);
    }
}

} // namespace

QWidget* ThreadCard::CommentBlock(const ReviewComment& comment, bool first, QWidget* parent)
{
    auto* block = new CardSection(m_resources, {}, first ? QStringView() : ResourceKeys::DiffSeparator, parent);
    block->setObjectName(QStringLiteral("CommentBlock:") + comment.Id);

    auto* avatar = new Avatar(block);
    avatar->setObjectName(QStringLiteral("Avatar"));
    avatar->SetDisplayName(comment.Author.DisplayName);
    auto* author = new CardText(comment.Author.DisplayName, m_resources, block);
    author->setObjectName(QStringLiteral("Author"));
    CardParts::SetWeight(author, QFont::DemiBold);
    auto* age = new CardText(RelativeTime::Format(comment.PublishedAt, m_now), m_resources, block);
    age->setObjectName(QStringLiteral("Age"));
    age->SetColourKey(ResourceKeys::DiffDimForeground);
    // One row for the whole header (nested rows cost a layout each in every measure):
    // the author on the left, 8 apart; on the right the menu and the pill, 4 apart, the
    // pill 8 further in.
    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    header->addWidget(avatar, 0, Qt::AlignVCenter);
    header->addSpacing(8);
    header->addWidget(author, 0, Qt::AlignVCenter);
    header->addSpacing(8);
    header->addWidget(age, 0, Qt::AlignVCenter);
    header->addStretch(1);
    const bool edited = IsEditing(CommentKeyOf(m_thread->Thread.Id, comment.Id));
    // The order of the tests matters: m_actions is checked before it is dereferenced. CommentMenu
    // and ConfirmDelete use m_actions without a check of their own, so a menu may be made only
    // under this condition. A comment being edited gets none, and neither does any comment when
    // IsOwn is not set.
    const bool menu = m_actions && !edited && m_actions->IsOwnComment(comment);
    if (menu)
        header->addWidget(CommentMenu(comment, block), 0, Qt::AlignVCenter);
    if (first) {
        // With a menu the gap is the 4 between the two plus the pill's inset of 8, so 12; without
        // one only the inset of 8 remains.
        header->addSpacing(menu ? 4 + 8 : 8);
        header->addWidget(StatusPill(m_thread->Thread, m_resources, block), 0, Qt::AlignVCenter);
    }

    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(14, 10, 14, 10);
    stack->setSpacing(0);
    stack->addLayout(header);
    AddCardBody(*block, *stack, comment.Content, m_resolver, State().AnchoredText, edited ? m_actions->EditComposer.data() : nullptr, m_resources);
    if (first)
        MakeToggling(block);
    return block;
}

QWidget* ThreadCard::CommentMenu(const ReviewComment& comment, QWidget* parent)
{
    auto* button = new TextButton(QStringLiteral("\u22EF"), QMargins(6, 0, 6, 0), 13, parent);
    button->setObjectName(QStringLiteral("CommentMenu"));
    button->setAccessibleName(QStringLiteral("Comment actions"));
    // The menu is a child of the button and is deleted with it.
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("CommentActions"));
    // The action holds copies of the callback and the comment, so running it does not depend on
    // the card's records. With the card as context, the connection ends when the card is
    // destroyed.
    if (m_actions->Edit) {
        menu->addAction(QStringLiteral("Edit"), this, [edit = m_actions->Edit, comment] { edit(comment); });
    }
    if (m_actions->Delete) {
        // This entry deletes nothing yet; it opens the confirmation beside the button. The button
        // is held weakly, and if it is gone by then, nothing opens.
        menu->addAction(QStringLiteral("Delete\u2026"), this, [this, comment, button = QPointer<QWidget>(button)] {
            if (button)
                ConfirmDelete(comment, button);
        });
    }
    // The point (0, height) is the button's lower left corner, so the menu opens beneath it. popup
    // returns at once and does not wait for a choice.
    button->OnClick([menu, button] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    return button;
}

void ThreadCard::ConfirmDelete(const ReviewComment& comment, QWidget* anchor)
{
    // One confirmation at a time: asking again discards the earlier flyout, whichever comment it
    // was for.
    if (m_confirmation)
        m_confirmation->deleteLater();
    auto* flyout = new Flyout(this);
    flyout->setObjectName(QStringLiteral("ConfirmDelete"));
    auto* question = CardParts::PlainLabel(QStringLiteral("Delete this comment for everyone?"), QStringLiteral("Question"), flyout);
    auto* remove = new QPushButton(QStringLiteral("Delete"), flyout);
    remove->setObjectName(QStringLiteral("ConfirmDeleteButton"));
    CardParts::SetTextSize(remove, 12.5);
    auto* stack = new QVBoxLayout(flyout);
    stack->setSpacing(8);
    stack->addWidget(question);
    stack->addWidget(remove, 0, Qt::AlignLeft);
    // The callback and the comment are copied into the handler, so it reads nothing from the card
    // while the deletion replaces it. If the callback is empty, the click only closes the flyout.
    connect(remove, &QPushButton::clicked, this, [flyout, remove = m_actions->Delete, comment] {
        // Closed first: the deletion rebuilds the cards.
        flyout->hide();
        if (remove)
            remove(comment);
    });
    // Deletion waits for the event loop, so a flyout closed from its own button's click is not
    // destroyed while that click is still being handled. The weak m_confirmation then turns null
    // by itself, and Confirmation() reports none.
    connect(flyout, &Flyout::Closed, flyout, &QObject::deleteLater);
    m_confirmation = flyout;
    flyout->ShowAt(anchor);
}

// Being static, this takes all it needs as arguments and can serve without a thread card. The
// actions pointer is read only during the call, since the links keep copies of the callbacks and
// the draft; it need not outlive the call.
QWidget* ThreadCard::PendingBlock(const CommentDraft& draft, const MentionResolver& resolver, const std::optional<QString>& anchoredText,
                                  QWidget* editComposer, const ThreadCardActions* actions, const ResourceRegistry& resources,
                                  QWidget* parent)
{
    auto* block = new CardSection(resources, {}, {}, parent);
    block->setObjectName(QStringLiteral("PendingBlock:") + draft.Id);

    auto* title = new CardText(QStringLiteral("In your review"), resources, block);
    title->setObjectName(QStringLiteral("PendingTitle"));
    CardParts::SetWeight(title, QFont::DemiBold);
    Pill* pending =
        CardParts::OutlinedPill(QStringLiteral("Pending"), ResourceKeys::DiffCommentAccent, resources, QStringLiteral("PendingPill"), block);

    // One row: the title and the pill 8 apart on the left; the links 4 apart on the right.
    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addSpacing(8);
    header->addWidget(pending, 0, Qt::AlignVCenter);
    header->addStretch(1);
    // The editor wins over the actions: while the draft is being edited, its links are left out
    // even if actions are passed.
    if (actions && !editComposer) {
        header->addSpacing(8);
        header->addWidget(LinkButton(QStringLiteral("Edit"), QStringLiteral("EditLink"), [edit = actions->EditDraft, draft] {
            if (edit)
                edit(draft);
        }, block));
        header->addSpacing(4);
        header->addWidget(LinkButton(QStringLiteral("Discard"), QStringLiteral("DiscardLink"), [discard = actions->DiscardDraft, draft] {
            if (discard)
                discard(draft);
        }, block));
    }

    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(14, 10, 14, 10);
    stack->setSpacing(0);
    stack->addLayout(header);
    AddCardBody(*block, *stack, draft.Content, resolver, anchoredText, editComposer, resources);
    return block;
}

QAbstractButton* ThreadCard::LinkButton(const QString& text, const QString& objectName, std::function<void()> action, QWidget* parent)
{
    auto* button = new TextButton(text, QMargins(6, 0, 6, 0), 12, parent);
    button->setObjectName(objectName);
    button->OnClick(std::move(action));
    return button;
}

// Must be called only when m_actions has a value, as BuildUnfolded does. The composer's column
// takes the spare width, so the status button stays at the right even without a composer; aligned
// to the top, it also stays put when the composer grows taller.
QWidget* ThreadCard::Footer(QWidget* parent)
{
    auto* footer = new CardSection(m_resources, ResourceKeys::DiffHeaderBackground, ResourceKeys::DiffSeparator, parent);
    footer->setObjectName(QStringLiteral("Footer"));
    auto* grid = new QGridLayout(footer);
    grid->setContentsMargins(14, 10, 14, 10);
    grid->setHorizontalSpacing(10);
    grid->setColumnStretch(0, 1);
    // The composer first: Tab reaches it before the button.
    if (QWidget* composer = m_actions->Composer) {
        grid->addWidget(composer, 0, 0);
        composer->show();
    }
    const bool resolved = m_thread->Thread.IsResolved();
    auto* status = new QPushButton(resolved ? QStringLiteral("Reactivate") : QStringLiteral("Resolve"), footer);
    status->setObjectName(QStringLiteral("StatusButton"));
    CardParts::SetTextSize(status, 12.5);
    // The captured flag is the one that chose the button's text, so the status sent fits what the
    // button says: "Reactivate" sends Active, "Resolve" sends Resolved.
    connect(status, &QPushButton::clicked, this, [setStatus = m_actions->SetStatus, resolved] {
        if (setStatus)
            setStatus(resolved ? ThreadStatus::Active : ThreadStatus::Resolved);
    });
    grid->addWidget(status, 0, 1, Qt::AlignTop);
    return footer;
}

} // namespace velmor
