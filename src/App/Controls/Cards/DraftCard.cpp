/*
 * Wraps the block that ThreadCard builds for a pending comment in a card of its own, after
 * choosing whether the block holds the editor.
 */
#include "App/Controls/Cards/DraftCard.h"

#include "App/Controls/Cards/CardParts.h"
#include "App/Controls/Cards/ThreadCard.h"
#include "App/Themes/ResourceKeys.h"

#include <QVBoxLayout>

namespace velmor {

DraftCard::DraftCard(std::shared_ptr<const DiffDraftItem> item, InlineCardState state, std::optional<ThreadCardActions> actions,
                     const ResourceRegistry& resources, QWidget* parent)
    : InlineCard(item, std::move(state), parent)
{
    setObjectName(QStringLiteral("Card:") + item->Id);
    SetRegistry(&resources);
    SetBorderKey(ResourceKeys::DiffCommentAccent.toString());
    // The editor is used only when the actions bring one and `Editing` names this draft; one meant
    // for another item is left to AdoptUnplaced below.
    QWidget* editor = actions && actions->EditComposer && State().Editing == item->Draft.Id ? actions->EditComposer.data() : nullptr;
    // A draft card names nobody: mentions stay as written.
    const ThreadCard::MentionResolver nobody = [](const QString&) { return std::optional<QString>(); };
    // Null actions go in both for a read-only card and while the editor shows.
    QWidget* block = ThreadCard::PendingBlock(item->Draft, nobody, State().AnchoredText, editor, editor || !actions ? nullptr : &*actions, resources);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(block);
    if (actions) {
        // Runs after the block is placed, so an editor in the block already has a parent and is
        // left alone.
        CardParts::AdoptUnplaced(this, actions->Composer);
        CardParts::AdoptUnplaced(this, actions->EditComposer);
    }
}

} // namespace velmor
