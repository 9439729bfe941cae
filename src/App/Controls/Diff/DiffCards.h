#pragma once

#include "App/Controls/Cards/SuggestionCardActions.h"
#include "App/Controls/Cards/ThreadCardActions.h"
#include "App/Controls/Diff/InlineCard.h"
#include "App/Controls/Diff/InlineCardState.h"
#include "App/Controls/Model/ComposerRequest.h"
#include "App/Controls/Model/DiffInlineItem.h"
#include "Diffing/FileDiff.h"

#include <QHash>
#include <QPointer>

#include <optional>
#include <vector>

namespace velmor {

class DiffDraftItem;
class DiffThread;
class DiffView;
class SuggestionItem;

// The diff control's review cards: the state of each item's card, the card itself (kept
// from one rebuild to the next while its item and state stay equal, so that a half-written
// comment survives), and the actions a card is handed, which lead to the comment host and
// the review's view models.
class DiffCards
{
public:
    explicit DiffCards(DiffView& view);

    // The cards of the items, in order, reusing the previous rebuild's card of an item
    // whose item and state are equal; items without a card are skipped. The cards of items
    // that are gone leave the cache.
    std::vector<InlineCard*> CardsFor(const FileDiffPtr& diff, const DiffInlineItemList& items);
    // A new card for the item in that state; null for an item that gets none.
    InlineCard* CreateCard(const DiffInlineItemPtr& item, const InlineCardState& state);
    // The state the item's card gets now.
    InlineCardState StateFor(const FileDiffPtr& diff, const DiffInlineItem& item) const;
    // The editing key when it belongs to the item; none otherwise.
    std::optional<QString> EditingIn(const DiffInlineItem& item) const;
    // The right document's lines the item is anchored to, joined by line feeds; none for a
    // left-side item, an empty range or without a diff.
    static std::optional<QString> AnchoredText(const FileDiffPtr& diff, const DiffInlineItem& item);

    // What a thread, draft or suggestion card may do. The composers come unparented from
    // the host: whoever takes the record owns them.
    ThreadCardActions ActionsFor(const DiffThread& item, const InlineCardState& state) const;
    ThreadCardActions ActionsFor(const DiffDraftItem& item, const InlineCardState& state) const;
    SuggestionCardActions ActionsFor(const SuggestionItem& item, const InlineCardState& state) const;
    // The actions a card of that item is handed: thread and draft cards only while comments
    // are allowed, suggestion cards while a host is set; none otherwise.
    std::optional<ThreadCardActions> CardActionsFor(const DiffThread& item, const InlineCardState& state) const;
    std::optional<ThreadCardActions> CardActionsFor(const DiffDraftItem& item, const InlineCardState& state) const;
    std::optional<SuggestionCardActions> CardActionsFor(const SuggestionItem& item, const InlineCardState& state) const;

    // Forgets every kept card: the next rebuild makes all of them anew.
    void Clear() { m_cache.clear(); }
    // The card kept for an item id, if any.
    InlineCard* Cached(const QString& id) const { return m_cache.value(id); }

private:
    // A request anchored as the item is, with the state's anchored text.
    static ComposerRequest RequestFor(const DiffInlineItem& item, const InlineCardState& state);
    // The host's composer for a request; null without a host.
    QWidget* ComposerFor(const ComposerRequest& request) const;

    DiffView& m_view;
    QHash<QString, QPointer<InlineCard>> m_cache;
};

} // namespace velmor
