/*
 * Turns a diff's inline items into card widgets and connects the cards' buttons to the view and
 * its comment host. CardsFor works out an item's state, compares it with that of the cached card,
 * and calls CreateCard when the two cannot be matched. CreateCard picks the widget by the item's
 * concrete type and takes its callbacks from CardActionsFor, which decides whether ActionsFor is
 * asked at all. Callbacks that reach the view hold a QPointer to it and copied ids, so one that
 * runs after the view is gone does nothing. The view has one editing key at a time, and StateFor
 * gives it to the item it belongs to.
 */
#include "App/Controls/Diff/DiffCards.h"

#include "App/Controls/Cards/ComposerCard.h"
#include "App/Controls/Cards/DraftCard.h"
#include "App/Controls/Cards/SuggestionCard.h"
#include "App/Controls/Cards/ThreadCard.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Diff/IDiffCommentHost.h"
#include "App/Controls/Diff/ReviewCalls.h"
#include "App/Controls/Model/DiffComposerItem.h"
#include "App/Controls/Model/DiffDraftItem.h"
#include "App/Controls/Model/DiffThread.h"
#include "App/Controls/Model/SuggestionItem.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"

#include <algorithm>

namespace velmor {

namespace {

// The key of a published comment being edited: the thread id, a line feed, the comment id.
QString CommentEditingKey(const QString& threadId, const QString& commentId)
{
    // The separator keeps pairs apart that would otherwise run together: thread 1 with comment 23
    // and thread 12 with comment 3 would both give 123.
    return threadId + QLatin1Char('\n') + commentId;
}

// What closing an in-place editor does.
std::function<void()> StopEditingOf(QPointer<DiffView> view)
{
    return [view] {
        if (view)
            view->StopEditing();
    };
}

// Editing and discarding pending drafts, the same in thread and draft cards.
void AddDraftActions(ThreadCardActions& actions, const QPointer<DiffView>& view)
{
    // Drafts are edited under their bare id, with no thread id in front; EditingIn compares drafts
    // and pending replies in the same form.
    actions.EditDraft = [view](const CommentDraft& draft) {
        if (view)
            view->StartEditing(draft.Id);
    };
    actions.DiscardDraft = [view](const CommentDraft& draft) {
        if (view && view->CommentHost())
            ReviewCalls::DiscardDraft(*view->CommentHost(), draft.Id);
    };
}

} // namespace

DiffCards::DiffCards(DiffView& view)
    : m_view(view)
{
}

std::vector<InlineCard*> DiffCards::CardsFor(const FileDiffPtr& diff, const DiffInlineItemList& items)
{
    std::vector<InlineCard*> cards;
    // Filled afresh on each call, so that the ids of items no longer in the list drop out when it
    // replaces the cache.
    QHash<QString, QPointer<InlineCard>> kept;
    for (const DiffInlineItemPtr& item : items) {
        const InlineCardState state = StateFor(diff, *item);
        InlineCard* card = m_cache.value(item->Id);
        // The same pointer settles equality without comparing contents. The search through the
        // cards already placed matters when two items share an id: the second must not get the
        // first one's widget, as one widget cannot stand in two places.
        const bool reusable = card && (card->Item() == item || *card->Item() == *item) && card->State() == state
                              && std::find(cards.begin(), cards.end(), card) == cards.end();
        if (!reusable)
            card = CreateCard(item, state);
        // Nothing is cached for an item without a card, so the next rebuild tries again, for
        // instance once a host is there to give a composer.
        if (!card)
            continue;
        // Among items with the same id the last card wins the cache entry; the earlier ones are
        // still in the returned list.
        kept.insert(item->Id, card);
        cards.push_back(card);
    }
    // Replaced only after the loop, since the lookups above need the old entries. The cache holds
    // QPointers and owns nothing: a card that drops out of it is not deleted here.
    m_cache = std::move(kept);
    return cards;
}

InlineCard* DiffCards::CreateCard(const DiffInlineItemPtr& item, const InlineCardState& state)
{
    InlineCard* card = nullptr;
    const ResourceRegistry& resources = m_view.Resources();
    // An item of none of the four types leaves the card null, and CardsFor then skips it. A new
    // item type needs a branch here and, if it can be edited in place, one in EditingIn.
    if (auto thread = std::dynamic_pointer_cast<const DiffThread>(item)) {
        auto toggle = [view = QPointer<DiffView>(&m_view), id = item->Id] {
            if (view)
                view->ToggleThread(id);
        };
        card = new ThreadCard(thread, state, std::move(toggle), m_view.Time(), CardActionsFor(*thread, state), resources);
    } else if (auto draft = std::dynamic_pointer_cast<const DiffDraftItem>(item)) {
        card = new DraftCard(draft, state, CardActionsFor(*draft, state), resources);
    } else if (auto suggestion = std::dynamic_pointer_cast<const SuggestionItem>(item)) {
        card = new SuggestionCard(suggestion, state, CardActionsFor(*suggestion, state), resources);
    } else if (dynamic_cast<const DiffComposerItem*>(item.get())) {
        ComposerRequest request = RequestFor(*item, state);
        request.Close = [view = QPointer<DiffView>(&m_view)] {
            if (view)
                view->CloseDraft();
        };
        // Without a composer there would be nothing to show, so no card is made at all.
        if (QWidget* composer = ComposerFor(request))
            card = new ComposerCard(item, state, composer);
    }
    if (card)
        card->SetRegistry(&m_view.Resources());
    return card;
}

InlineCardState DiffCards::StateFor(const FileDiffPtr& diff, const DiffInlineItem& item) const
{
    InlineCardState state;
    // The toggled set records departures from the item's default, not the open cards: an item that
    // starts expanded and is in the set is collapsed, and one that starts collapsed and is in the
    // set is expanded.
    state.Expanded = item.StartsExpanded() != m_view.ToggledCards().contains(item.Id);
    state.CanComment = m_view.CanWrite();
    state.AnchoredText = AnchoredText(diff, item);
    state.Editing = EditingIn(item);
    return state;
}

std::optional<QString> DiffCards::EditingIn(const DiffInlineItem& item) const
{
    const std::optional<QString>& key = m_view.EditingId();
    if (!key)
        return std::nullopt;
    bool mine = false;
    if (const auto* thread = dynamic_cast<const DiffThread*>(&item)) {
        // Published comments match by the combined key, pending replies by their draft id alone.
        // ActionsFor relies on the same split to tell which of the two is edited.
        mine = std::any_of(thread->Thread.Comments.begin(), thread->Thread.Comments.end(),
                           [&](const ReviewComment& comment) { return *key == CommentEditingKey(thread->Thread.Id, comment.Id); });
        if (!mine && thread->PendingReplies) {
            mine = std::any_of(thread->PendingReplies->begin(), thread->PendingReplies->end(),
                               [&](const CommentDraft& reply) { return *key == reply.Id; });
        }
    } else if (const auto* draft = dynamic_cast<const DiffDraftItem*>(&item)) {
        mine = *key == draft->Draft.Id;
    } else if (dynamic_cast<const SuggestionItem*>(&item)) {
        mine = *key == item.Id;
    }
    return mine ? key : std::nullopt;
}

std::optional<QString> DiffCards::AnchoredText(const FileDiffPtr& diff, const DiffInlineItem& item)
{
    if (!diff || item.Side != DiffSide::Right || !diff->Right())
        return std::nullopt;
    const TextLines& lines = diff->Right()->Lines();
    const int first = std::max(item.StartLine(), 0);
    const int last = std::min(item.Line, static_cast<int>(lines.size()) - 1);
    if (first > last)
        return std::nullopt;
    QString text;
    for (int line = first; line <= last; ++line) {
        if (line > first)
            text += QLatin1Char('\n');
        text += lines.TextOf(static_cast<std::size_t>(line));
    }
    return text;
}

ComposerRequest DiffCards::RequestFor(const DiffInlineItem& item, const InlineCardState& state)
{
    ComposerRequest request;
    request.Side = item.Side;
    request.StartLine = item.StartLine();
    request.Line = item.Line;
    request.AnchoredText = state.AnchoredText;
    return request;
}

QWidget* DiffCards::ComposerFor(const ComposerRequest& request) const
{
    IDiffCommentHost* host = m_view.CommentHost();
    return host ? host->CreateComposer(request) : nullptr;
}

ThreadCardActions DiffCards::ActionsFor(const DiffThread& item, const InlineCardState& state) const
{
    const QString threadId = item.Thread.Id;
    const QPointer<DiffView> view(&m_view);
    ThreadCardActions actions;
    // The reply composer is made along with the thread's actions, whether or not a reply is being
    // written. Its Close is an empty function and leaves the view's state alone.
    ComposerRequest reply = RequestFor(item, state);
    reply.ThreadId = threadId;
    reply.Close = [] {};
    actions.Composer = ComposerFor(reply);
    actions.SetStatus = [view, threadId](ThreadStatus status) {
        if (view && view->CommentHost())
            ReviewCalls::SetThreadStatus(*view->CommentHost(), threadId, status);
    };
    actions.IsOwn = [view](const ReviewComment& comment) { return view && view->CommentHost() && view->CommentHost()->IsOwn(comment); };
    // A service that cannot edit posted comments gets no "Edit": its edit composer would
    // never open.
    const IDiffCommentHost* host = m_view.CommentHost();
    const ReviewCommentsViewModel* comments = host ? host->Comments() : nullptr;
    // Without a view model to ask, editing counts as possible; only a definite no takes the action
    // away.
    if (!comments || comments->CanEditComments()) {
        actions.Edit = [view, threadId](const ReviewComment& comment) {
            if (view)
                view->StartEditing(CommentEditingKey(threadId, comment.Id));
        };
    }
    actions.Delete = [view, threadId](const ReviewComment& comment) {
        if (view && view->CommentHost())
            ReviewCalls::DeleteComment(*view->CommentHost(), threadId, comment.Id);
    };
    AddDraftActions(actions, view);
    if (state.Editing) {
        ComposerRequest edit = RequestFor(item, state);
        edit.Close = StopEditingOf(view);
        // The search also fills in the request: the match stores its comment id in the edit
        // request before the search stops. It has to run before the thread or draft id is chosen
        // below.
        const bool editsComment = std::any_of(item.Thread.Comments.begin(), item.Thread.Comments.end(), [&](const ReviewComment& comment) {
            if (*state.Editing != CommentEditingKey(threadId, comment.Id))
                return false;
            edit.CommentId = comment.Id;
            return true;
        });
        // Otherwise one of the pending replies is edited: a draft, not yet in the thread.
        if (editsComment)
            edit.ThreadId = threadId;
        else
            edit.DraftId = state.Editing;
        actions.EditComposer = ComposerFor(edit);
    }
    return actions;
}

ThreadCardActions DiffCards::ActionsFor(const DiffDraftItem& item, const InlineCardState& state) const
{
    const QPointer<DiffView> view(&m_view);
    ThreadCardActions actions;
    // A draft card uses the same record as a thread card, so it gets a status callback that can be
    // called but does nothing.
    actions.SetStatus = [](ThreadStatus) {};
    AddDraftActions(actions, view);
    if (state.Editing) {
        ComposerRequest edit = RequestFor(item, state);
        edit.Close = StopEditingOf(view);
        edit.DraftId = item.Draft.Id;
        actions.EditComposer = ComposerFor(edit);
    }
    return actions;
}

SuggestionCardActions DiffCards::ActionsFor(const SuggestionItem& item, const InlineCardState& state) const
{
    const QString key = item.Id;
    const QPointer<DiffView> view(&m_view);
    SuggestionCardActions actions;
    // React and Dismiss are set before the check for write access, so that a reader who may not
    // comment can still use them.
    actions.React = [view, key](std::optional<SuggestionReaction> reaction) {
        if (view && view->CommentHost())
            view->CommentHost()->ReactToSuggestion(key, reaction);
    };
    actions.Dismiss = [view, key] {
        if (view && view->CommentHost())
            view->CommentHost()->DismissSuggestion(key);
    };
    // Past this point are the actions that write to the review. The edit composer is among them,
    // so an editing key alone does not open one here.
    if (!state.CanComment)
        return actions;
    actions.Post = [view, key] {
        if (view && view->CommentHost())
            ReviewCalls::PostSuggestion(*view->CommentHost(), key);
    };
    actions.AddToReview = [view, key] {
        if (view && view->CommentHost())
            ReviewCalls::AddSuggestionToReview(*view->CommentHost(), key);
    };
    actions.Edit = [view, key] {
        if (view)
            view->StartEditing(key);
    };
    if (state.Editing) {
        ComposerRequest edit = RequestFor(item, state);
        edit.Close = StopEditingOf(view);
        edit.SuggestionKey = key;
        actions.EditComposer = ComposerFor(edit);
    }
    return actions;
}

std::optional<ThreadCardActions> DiffCards::CardActionsFor(const DiffThread& item, const InlineCardState& state) const
{
    // ActionsFor runs only when comments are allowed, so no composer is asked of the host for a
    // card that could not use it.
    return state.CanComment ? std::optional(ActionsFor(item, state)) : std::nullopt;
}

std::optional<ThreadCardActions> DiffCards::CardActionsFor(const DiffDraftItem& item, const InlineCardState& state) const
{
    return state.CanComment ? std::optional(ActionsFor(item, state)) : std::nullopt;
}

std::optional<SuggestionCardActions> DiffCards::CardActionsFor(const SuggestionItem& item, const InlineCardState& state) const
{
    // Only the host is checked here, unlike for threads and drafts; ActionsFor itself holds back
    // the writing actions.
    return m_view.CommentHost() ? std::optional(ActionsFor(item, state)) : std::nullopt;
}

} // namespace velmor
