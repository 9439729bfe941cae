#pragma once

#include "App/Agents/SuggestionDelivery.h"
#include "App/Agents/SuggestionProblem.h"
#include "App/Reviews/ReviewStateSlot.h"

#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace velmor {

// The review-state changes that agent suggestions and private notes share, each made on
// the stored state so that what an agent command stored meanwhile is kept.
namespace SuggestionChanges {

bool IsOpen(const StoredSuggestion& suggestion);

// Every stored suggestion whose card key is `key` changed by `change`; the others, and the
// order, stay.
ReviewStateSlot::Change OfKey(QString key, std::function<void(StoredSuggestion&)> change);
// Every open suggestion changed by `change`.
ReviewStateSlot::Change OfOpen(std::function<void(StoredSuggestion&)> change);
// The delivery merged: its source's open suggestions replaced by the delivered ones.
ReviewStateSlot::Change Merging(const SuggestionDelivery& delivery);
// The delivered suggestions that a merge over `state` ignores, with their reasons.
std::vector<SuggestionProblem> IgnoredBy(const ReviewState& state, const SuggestionDelivery& delivery);

// A reaction given by name ("Liked", "Disliked"), or none for an empty value; false in
// `known` for any other name.
std::optional<SuggestionReaction> ReactionNamed(const QVariant& name, bool& known);

} // namespace SuggestionChanges
} // namespace velmor
