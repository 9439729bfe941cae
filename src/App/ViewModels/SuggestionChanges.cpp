/*
 * Builds changes to a review state as closures that run later on whichever state they are handed,
 * so nothing is read from a state while a change is being made. Each closure owns what it captured
 * and returns a new state, leaving its input as it was. Merging and IgnoredBy take the two halves
 * of one merge result: the state to store and the suggestions left out.
 */
#include "App/ViewModels/SuggestionChanges.h"

#include "App/Agents/SuggestionImporter.h"
#include "App/Controls/Model/SuggestionItem.h"
#include "Foundation/EnumNames.h"

namespace velmor::SuggestionChanges {

bool IsOpen(const StoredSuggestion& suggestion)
{
    return suggestion.Status == SuggestionStatus::Open;
}

ReviewStateSlot::Change OfKey(QString key, std::function<void(StoredSuggestion&)> change)
{
    return [key = std::move(key), change = std::move(change)](const ReviewState& state) {
        ReviewState next = state;
        for (StoredSuggestion& suggestion : next.Suggestions) {
            // The loop goes on after a match, so suggestions that share a key all change.
            if (SuggestionItem::KeyOf(suggestion) == key)
                change(suggestion);
        }
        return next;
    };
}

ReviewStateSlot::Change OfOpen(std::function<void(StoredSuggestion&)> change)
{
    return [change = std::move(change)](const ReviewState& state) {
        ReviewState next = state;
        for (StoredSuggestion& suggestion : next.Suggestions) {
            if (IsOpen(suggestion))
                change(suggestion);
        }
        return next;
    };
}

ReviewStateSlot::Change Merging(const SuggestionDelivery& delivery)
{
    return [sourceId = delivery.SourceId, incoming = delivery.Suggestions](const ReviewState& state) {
        return SuggestionImporter::Merge(state, sourceId, incoming).State;
    };
}

std::vector<SuggestionProblem> IgnoredBy(const ReviewState& state, const SuggestionDelivery& delivery)
{
    return SuggestionImporter::Merge(state, delivery.SourceId, delivery.Suggestions).Ignored;
}

std::optional<SuggestionReaction> ReactionNamed(const QVariant& name, bool& known)
{
    // An empty name is a known answer meaning no reaction. Since an unknown name returns nullopt
    // too, callers have to test `known` before they use the result.
    known = true;
    if (name.isNull() || !name.isValid() || name.toString().isEmpty())
        return std::nullopt;
    const std::optional<SuggestionReaction> reaction = TryParseEnum<SuggestionReaction>(name.toString());
    known = reaction.has_value();
    return reaction;
}

} // namespace velmor::SuggestionChanges
